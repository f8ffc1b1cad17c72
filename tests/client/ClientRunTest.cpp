// Runs the built client on a copy of the build's sample data and checks its log and exit code.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <set>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <functional>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <png.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/scene/GeFootprintManager.h"
#include "engine/scene/SceneCameraConfig.h"
#include "platform/win32/CursorFile.h"
#include "tests/support/ScriptedGameServer.h"
#include "tests/support/sampleserver/SampleItemMessages.h"
#include "tests/support/sampleserver/SampleMail.h"
#include "tests/support/sampleserver/SampleTrade.h"
#include "tools/image/SampleArtTipImages.h"
#include "tools/image/SampleBadgeImages.h"
#include "tools/image/SampleBubbleImages.h"
#include "tools/image/SampleCursors.h"
#include "tools/image/SampleFrameImages.h"
#include "tools/image/SampleIcons.h"
#include "tools/image/SampleLoadingImage.h"
#include "tools/image/SampleLoginImage.h"
#include "tools/image/SampleMiniMapImages.h"
#include "tools/image/SamplePanelImages.h"
#include "tools/image/SampleFootprints.h"
#include "tools/image/SamplePlateImages.h"
#include "tools/image/SamplePortraits.h"
#include "tools/image/SampleSelectionRing.h"
#include "tools/layout/AchievementCompleteLayout.h"
#include "tools/layout/AchievementMainLayout.h"
#include "tools/layout/BagLayout.h"
#include "tools/layout/DealLayout.h"
#include "tools/layout/MiniMapLayout.h"
#include "tools/layout/PassportLayout.h"
#include "tools/layout/PlayerLayout.h"
#include "tools/layout/SkillLayout.h"
#include "tools/layout/ShopLayout.h"
#include "tools/layout/ComposeLayout.h"
#include "tools/layout/CraftTreeLayout.h"
#include "tools/layout/StoreLayout.h"
#include "tools/layout/SampleLayoutForm.h"
#include "tools/layout/SamplePulldownLayout.h"
#include "tools/layout/SampleInquiryLayout.h"
#include "tools/layout/SampleVerifyLayout.h"
#include "tools/layout/SampleFamilyBubbleLayout.h"
#include "tools/image/SampleVerifyImage.h"
#include "tools/layout/SampleLinesLayout.h"
#include "tools/layout/GMSeeGoodsLayout.h"
#include "tools/layout/SampleSlotsLayout.h"
#include "tools/layout/SampleWidgetsLayout.h"
#include "tools/layout/ScriptSampleLayout.h"
#include "tools/layout/ScriptConsoleLayout.h"
#include "tools/layout/QueryDoubleExpLayout.h"
#include "tools/layout/MailInboxLayout.h"
#include "tools/layout/HorsePowerupLayout.h"
#include "tools/layout/HorseStableLayouts.h"
#include "tools/layout/WarPanelsLayout.h"
#include "tools/layout/WarCapitolLayout.h"
#include "tools/image/SampleRowImages.h"
#include "tools/layout/TeamLayout.h"
#include "tools/layout/SampleTeamLayout.h"
#include "tools/image/SampleTeamImages.h"
#include "tools/layout/WorldLayouts.h"
#include "tools/nif/CanvasEffectWriter.h"
#include "tools/nif/SampleActors.h"
#include "tools/nif/EffectModels.h"
#include "tools/nif/Humanoid.h"
#include "tools/nif/WorldModels.h"
#include "tools/map/EnvironmentEffectWriter.h"
#include "tools/map/SampleWorldMap.h"
#include "tools/map/SampleMapPosition.h"
#include "tools/layout/WorldMapLayout.h"
#include "tools/nif/PostEffectWriter.h"
#include "tools/nif/SampleArmour.h"
#include "tools/nif/SampleWheel.h"
#include "tools/rbin/SampleEquipSets.h"
#include "tools/rbin/SampleTables.h"
#include "tools/rbin/SampleToDoTables.h"
#include "zqproto.h"

namespace fs = std::filesystem;

namespace {

// The skin's panel centre ("Frame.Panel"), nearly opaque, over whatever lies beneath.
bool ShowsPanel(uint32_t pixel) { return sampleframe::CanBeOver(sampleframe::kPanelCentre, pixel); }

// Whether an opaque image stretched over rows shows the pixel (0xRRGGBB): within tolerance of the
// blend of two neighbouring texel rows of its middle column, the first and last `skip` rows aside.
bool InImageColumn(const sampleframe::Image& image, uint32_t pixel, int tolerance, int skip = 0) {
  for (int y = skip; y + 1 < image.h - skip; ++y) {
    const uint32_t a = sampleframe::ImageTexel(image, image.w / 2, y), c = sampleframe::ImageTexel(image, image.w / 2, y + 1);
    bool inside = true;
    for (int shift : {16, 8, 0}) {
      const int lo = std::min(int(a >> shift & 0xFF), int(c >> shift & 0xFF)) - tolerance;
      const int hi = std::max(int(a >> shift & 0xFF), int(c >> shift & 0xFF)) + tolerance;
      const int got = int(pixel >> shift & 0xFF);
      inside = inside && got >= lo && got <= hi;
    }
    if (inside) return true;
  }
  return false;
}

// The login background at a pixel of the 1024 x 768 screen (0xRRGGBB): its picture stretched four
// times, filtered linearly between the four texels around the pixel's centre.
uint32_t LoginBackAt(int x, int y) {
  using namespace sampleloginback;
  const float u = (float(x) + 0.5f) * kWidth / 1024.0f - 0.5f, v = (float(y) + 0.5f) * kHeight / 768.0f - 0.5f;
  const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
  const float fu = u - float(x0), fv = v - float(y0);
  auto at = [](int tx, int ty) { return Texel(std::clamp(tx, 0, kWidth - 1), std::clamp(ty, 0, kHeight - 1)); };
  const uint32_t top = Mix(at(x0, y0), at(x0 + 1, y0), fu), bottom = Mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fu);
  return Mix(top, bottom, fv) & 0xFFFFFFu;
}


// UTF-8 text whatever the narrow execution character set.
std::string U8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

// The layered ground's grass: green well above red and blue, however the sun and fog light it.
bool IsGrass(uint32_t pixel) {
  const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
  return g > r + 10 && g > b + 30;
}

// Whether each channel of the pixel lies within `tolerance` of the colour's (0xAARRGGBB, alpha ignored).
bool NearColour(uint32_t pixel, uint32_t colour, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(int(pixel >> shift & 0xFF) - int(colour >> shift & 0xFF)) > tolerance) return false;
  return true;
}

// Whether a pixel shows the sample world's sky below and at the horizon: the meadow's fog colour
// (the sun stands behind the world camera, so its glow adds nothing there).
bool IsMeadowSky(uint32_t pixel) {
  for (int c = 0; c < 3; ++c) {
    const int expected = int(std::lround(mapgen::kMeadowSetting[9 + c] * 255.0f));
    if (std::abs(int(pixel >> (16 - 8 * c) & 0xFF) - expected) > 3) return false;
  }
  return true;
}

// Whether a pixel is one the sample sky dome shades under the meadow's sun and fog away from the
// sun: the fog colour at the horizon deepening towards the zenith's (by `up`), then towards the
// clouds' colour (by up to 0.8 of the cloud texel).
bool IsMeadowDome(uint32_t pixel) {
  float horizon[3], zenith[3], cloud[3];
  for (int c = 0; c < 3; ++c) {
    horizon[c] = mapgen::kMeadowSetting[9 + c];
    zenith[c] = horizon[c] * envfx::kZenith[c];
    cloud[c] = std::min(1.0f, horizon[c] * 0.4f + mapgen::kMeadowSetting[6 + c] * 1.1f);
  }
  for (int up = 0; up <= 50; ++up)
    for (int cover = 0; cover <= 40; ++cover) {
      bool near = true;
      for (int c = 0; c < 3 && near; ++c) {
        const float sky = horizon[c] + (zenith[c] - horizon[c]) * float(up) / 50.0f;
        const float shaded = (sky + (cloud[c] - sky) * float(cover) / 50.0f) * 255.0f;
        near = std::abs(float(pixel >> (16 - 8 * c) & 0xFF) - shaded) <= 4.0f;
      }
      if (near) return true;
    }
  return false;
}

// Where the world camera shows a world point while the main player stands at the spawn point: the
// scene camera's starting view (its far distance, pitch and height offset, its yaw looking along
// -x) around the player's feet, through its vertical field of view on the 1024 x 768 frame.
struct ScreenPoint {
  int x = 0, y = 0;
};
// The world camera's eye and axes (and the tangent of half its vertical field of view) while the
// main player stands at (sx, sy) and the camera's yaw is `yawDegrees`.
struct WorldCameraBasis {
  float eye[3], dir[3], right[3], up[3], t;
};
WorldCameraBasis WorldCameraAt(float sx, float sy, float yawDegrees) {
  const SCENE_CAMERA_CONFIG camera;
  constexpr float kRadians = 3.14159265f / 180.0f;
  const float pitch = camera.fFarPitch * kRadians, yaw = yawDegrees * kRadians, d = camera.fFarDistance;
  const float at[3] = {sx, sy, mapgen::SampleWorldHeight(sx, sy) + camera.fFarZOffset};
  const float flat = std::cos(pitch) * d;
  WorldCameraBasis b{{at[0] - std::sin(yaw) * flat, at[1] - std::cos(yaw) * flat, at[2] + std::sin(pitch) * d},
                     {}, {}, {}, std::tan(camera.fFOV * kRadians * 0.5f)};
  for (int c = 0; c < 3; ++c) b.dir[c] = at[c] - b.eye[c];
  const float dirLength = std::sqrt(b.dir[0] * b.dir[0] + b.dir[1] * b.dir[1] + b.dir[2] * b.dir[2]);
  for (float& v : b.dir) v /= dirLength;
  // right = dir x up(0, 0, 1), up = right x dir.
  b.right[0] = b.dir[1], b.right[1] = -b.dir[0], b.right[2] = 0.0f;
  const float rightLength = std::hypot(b.right[0], b.right[1]);
  for (float& v : b.right) v /= rightLength;
  b.up[0] = b.right[1] * b.dir[2] - b.right[2] * b.dir[1];
  b.up[1] = b.right[2] * b.dir[0] - b.right[0] * b.dir[2];
  b.up[2] = b.right[0] * b.dir[1] - b.right[1] * b.dir[0];
  return b;
}
// The same view with the main player standing at (sx, sy) instead.
ScreenPoint ProjectFromPlayerAt(float sx, float sy, float wx, float wy, float wz) {
  const WorldCameraBasis b = WorldCameraAt(sx, sy, SCENE_CAMERA_CONFIG().fYaw);
  const float v[3] = {wx - b.eye[0], wy - b.eye[1], wz - b.eye[2]};
  const auto dot = [&v](const float* a) { return v[0] * a[0] + v[1] * a[1] + v[2] * a[2]; };
  const float depth = dot(b.dir), t = b.t;
  return ScreenPoint{int(std::lround(512.0f + dot(b.right) / depth / (t * 1024.0f / 768.0f) * 512.0f)),
                     int(std::lround(384.0f - dot(b.up) / depth / t * 384.0f))};
}
ScreenPoint ProjectFromSpawn(float wx, float wy, float wz) {
  return ProjectFromPlayerAt(mapgen::kSampleSpawn[0], mapgen::kSampleSpawn[1], wx, wy, wz);
}

// Whether the world camera's ray through pixel (px, py) meets the sample ground within its far
// plane while the main player stands at the spawn point and the camera's yaw is `yawDegrees` (its
// starting pitch, distance and height offset): the ray is walked in 20-unit steps, and it misses
// once it leaves the map.
bool RayMeetsSampleGround(int px, int py, float yawDegrees) {
  const WorldCameraBasis b = WorldCameraAt(mapgen::kSampleSpawn[0], mapgen::kSampleSpawn[1], yawDegrees);
  const float h = (float(px) + 0.5f - 512.0f) / 512.0f * b.t * 1024.0f / 768.0f;
  const float v = (384.0f - float(py) - 0.5f) / 384.0f * b.t;
  float ray[3];
  for (int c = 0; c < 3; ++c) ray[c] = b.dir[c] + b.right[c] * h + b.up[c] * v;
  const float rayLength = std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2]);
  for (float& c : ray) c /= rayLength;
  const float* eye = b.eye;
  const float farPlane = SCENE_CAMERA_CONFIG().fFarPlane;
  for (float s = 0.0f; s < farPlane; s += 20.0f) {
    const float x = eye[0] + ray[0] * s, y = eye[1] + ray[1] * s, z = eye[2] + ray[2] * s;
    if (x < 0.0f || y < 0.0f || x > mapgen::kSampleWorldSize || y > mapgen::kSampleWorldSize) return false;
    if (z <= mapgen::SampleWorldHeight(x, y)) return true;
  }
  return false;
}

// The sample NPC stands 500 units to the spawn point's +y, drawn 1.5 times its size (its
// decoration's scale in table 188): a point of its body at the body's height z.
constexpr float kSampleNpcScale = 1.5f;
ScreenPoint ProjectSampleNpcPoint(float z, float scale = kSampleNpcScale) {
  const float nx = mapgen::kSampleSpawn[0], ny = mapgen::kSampleSpawn[1] + 500.0f;
  return ProjectFromSpawn(nx, ny, mapgen::SampleWorldHeight(nx, ny) + z * scale);
}
// The body's clothes (the torso) reach from z 84 to 152.
constexpr float kClothesBottom = 84.0f, kClothesTop = 152.0f;

// The house at the path's end stands turned a quarter round (its door, on the local -y wall, faces
// +x), its floor 5 units into the ground: a point of the house model in the world.
ScreenPoint ProjectHousePoint(float localX, float localY, float localZ) {
  const float hx = mapgen::kSampleHouse[0], hy = mapgen::kSampleHouse[1];
  return ProjectFromSpawn(hx - localY, hy + localX, mapgen::SampleWorldHeight(hx, hy) - 5.0f + localZ);
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The frames' times on the client's clock, by the frames' names: the third word of each whole line
// the device wrote to GE_SCREENSHOT_TIMES ("<name> <tick count> <client ms>").
std::map<std::string, long> ReadFrameClock(const fs::path& file) {
  std::map<std::string, long> ms;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (in.eof()) break;  // a line still being written
    std::istringstream words(line);
    std::string name;
    unsigned long tick = 0;
    long clock = -1;
    if (words >> name >> tick >> clock) ms[name] = clock;
  }
  return ms;
}

// An RGB picture read from a PNG file; empty when the file cannot be read.
struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const uint8_t* p = rgb.data() + (size_t(y) * width + size_t(x)) * 3;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

// The share of the pixels in the rectangle (cut to the picture) that pass the test.
template <typename Test>
double ShareOf(const Picture& picture, int left, int top, int right, int bottom, Test test) {
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, int(picture.width) - 1), bottom = std::min(bottom, int(picture.height) - 1);
  size_t passed = 0, all = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x, ++all) passed += test(picture.At(x, y)) ? 1 : 0;
  return all ? double(passed) / double(all) : 0.0;
}

// The colours of the blade texture's opaque texels (0xRRGGBB, each once), and whether a pixel
// lies within `tolerance` of one of them in every channel.
std::vector<uint32_t> BladeTexelColours() {
  std::vector<uint32_t> colours;
  for (uint32_t y = 0; y < mapgen::kSampleBladeSide; ++y)
    for (uint32_t x = 0; x < mapgen::kSampleBladeSide; ++x) {
      const std::array<uint8_t, 4> t = mapgen::SampleBladeTexel(x, y);
      if (t[3] == 255) colours.push_back(uint32_t(t[0]) << 16 | uint32_t(t[1]) << 8 | t[2]);
    }
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  return colours;
}
bool IsBladeColour(const std::vector<uint32_t>& texels, uint32_t p, int tolerance) {
  for (const uint32_t t : texels) {
    bool near = true;
    for (int c = 0; c < 3 && near; ++c) near = std::abs(int(p >> (16 - 8 * c) & 0xFF) - int(t >> (16 - 8 * c) & 0xFF)) <= tolerance;
    if (near) return true;
  }
  return false;
}

// Whether a pixel lies within `tolerance` of an opaque texel of the click mark's texture in every
// channel.
bool IsPickMarkColour(uint32_t p, int tolerance) {
  static const std::vector<uint32_t> texels = [] {
    std::vector<uint32_t> colours;
    for (uint32_t y = 0; y < kPickMarkSide; ++y)
      for (uint32_t x = 0; x < kPickMarkSide; ++x) {
        const PickMarkColour t = PickMarkTexel(x, y);
        if (t.rgba[3] == 255) colours.push_back(uint32_t(t.rgba[0]) << 16 | uint32_t(t.rgba[1]) << 8 | t.rgba[2]);
      }
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    return colours;
  }();
  return IsBladeColour(texels, p, tolerance);
}

// Whether a colour (0 to 255 a channel) is the pond's deep water: its type's colour times one
// grey of its ripples (kSampleRippleLow to 255) in all three channels, within `tolerance`.
bool IsPondWater(const float rgb[3], float tolerance) {
  const float* c = mapgen::kSamplePondColour;
  const float grey = std::clamp(rgb[2] / c[2], float(mapgen::kSampleRippleLow) - 2.0f, 257.0f);
  for (int i = 0; i < 3; ++i)
    if (std::fabs(rgb[i] - c[i] * grey) > tolerance) return false;
  return true;
}
bool IsPondWater(uint32_t p, float tolerance) {
  const float rgb[3] = {float(p >> 16 & 0xFF), float(p >> 8 & 0xFF), float(p & 0xFF)};
  return IsPondWater(rgb, tolerance);
}

// The forms a "log-windows" step logged after the step `after` ("shot video"): the screen
// rectangles ("run script: <two spaces a level>Name "text" [x y w h]") of the outermost windows
// that neither fill the screen nor are empty (those are layers holding the forms).
struct FormRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
std::vector<FormRect> LoggedForms(const std::string& out, const std::string& after, int screenW, int screenH) {
  std::vector<FormRect> forms;
  size_t at = out.find(": " + after + "\n");
  if (at == std::string::npos) return forms;
  at = out.find(": log-windows\n", at);
  if (at == std::string::npos) return forms;
  std::vector<std::pair<size_t, bool>> outer;  // the logged ancestors' depths, and whether each is a layer
  for (at = out.find('\n', at) + 1; at < out.size();) {
    const size_t eol = std::min(out.find('\n', at), out.size());
    const std::string line = out.substr(at, eol - at);
    at = eol + 1;
    const std::string mark = "run script: ";
    if (line.compare(0, mark.size(), mark) != 0) continue;  // another log line between
    const std::string rest = line.substr(mark.size());
    if (rest.compare(0, 5, "line ") == 0 || rest == "done") break;  // the next step
    FormRect r;
    const size_t open = rest.rfind('[');
    if (open == std::string::npos || std::sscanf(rest.c_str() + open, "[%d %d %d %d]", &r.x, &r.y, &r.w, &r.h) != 4)
      continue;
    const size_t depth = rest.find_first_not_of(' ');
    while (!outer.empty() && outer.back().first >= depth) outer.pop_back();
    const bool layer = (r.w <= 0 || r.h <= 0) || (r.x <= 0 && r.y <= 0 && r.x + r.w >= screenW && r.y + r.h >= screenH);
    const bool inForm = std::any_of(outer.begin(), outer.end(), [](const auto& o) { return !o.second; });
    if (!layer && !inForm) forms.push_back(r);
    outer.emplace_back(depth, layer);
  }
  return forms;
}
std::ostream& operator<<(std::ostream& out, const FormRect& r) {
  return out << "[" << r.x << " " << r.y << " " << r.w << " " << r.h << "] ";
}

// The world's colour at a pixel of a frame with these forms over it: the pixel itself outside
// them; none under a form (its panel hides the world but for a faint shimmer that tells no colour).
std::optional<uint32_t> WorldAt(const Picture& p, int x, int y, const std::vector<FormRect>& forms) {
  if (std::any_of(forms.begin(), forms.end(), [&](const FormRect& f) { return f.Holds(x, y); })) return std::nullopt;
  return p.At(x, y);
}

// The world's pixels of a rectangle (inclusive) that pass `test`, and all the world's pixels there.
template <class Test>
std::pair<size_t, size_t> WorldCount(const Picture& p, int left, int top, int right, int bottom,
                                     const std::vector<FormRect>& forms, Test test) {
  size_t passed = 0, seen = 0;
  for (int y = std::max(top, 0); y <= std::min(bottom, int(p.height) - 1); ++y)
    for (int x = std::max(left, 0); x <= std::min(right, int(p.width) - 1); ++x)
      if (const auto world = WorldAt(p, x, y, forms)) {
        ++seen;
        passed += test(*world) ? 1 : 0;
      }
  return {passed, seen};
}

// The line height of the interface font ("Default": WenQuanYi Micro Hei at 12 pixels) as the
// engine's FreeType face measures it: the face's height at that size, plus one; 0 without the font.
int DefaultFontLineHeight() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return 0;
  int height = 0;
  FT_Face face = nullptr;
  if (FT_New_Face(library, "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0, &face) == 0) {
    FT_Set_Pixel_Sizes(face, 0, 12);
    const float scale = float(double(face->size->metrics.y_scale) / 65536.0 / 64.0);
    height = int(float(face->height) * scale) + 1;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return height;
}

// The rows of the second item of the notice board's lane of two, where a new notice of that lane
// stands, from the sample scripts' board settings (top 120, gap 8, 3 lines spaced 1.2): the board's
// lines, then the lane of one, then one step into the lane of two, each step 1.2 lines; the text
// box is the line and 4 pixels.
std::pair<int, int> LaneTwoNoticeRows(int lineHeight) {
  const float step = float(lineHeight) * 1.2f;
  const float board = float(int(float(lineHeight) * 1.2f) * 3 + 8 + 120);
  const int top = int(board + 2.0f * step);
  return {top, top + lineHeight + 4};
}

// A pixel of a red notice (FFFF0000) drawn over the world: red, the text's coverage scaling it.
bool IsNoticeRed(uint32_t p) {
  const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
  return r >= 160 && g <= 50 && b <= 50;
}

// A pixel of a kind-0 notice's colour (FF47EDF3, within 2 on each channel).
bool IsNoticeKindZero(uint32_t c) {
  return std::abs(int(c >> 16 & 0xFF) - 0x47) <= 2 && std::abs(int(c >> 8 & 0xFF) - 0xED) <= 2 &&
         std::abs(int(c & 0xFF) - 0xF3) <= 2;
}

// The RGB of the style tag the sample scripts' "GetBroadcastConfig" gives a kind's broadcasts
// ("<kind> = {…Style = "<AARRGGBB>"}" in GameFlow.lua); nullopt when the script does not say.
std::optional<uint32_t> BroadcastStyleColour(const std::string& kind) {
  std::ifstream in(Env("GE_SOURCE_DIR") + "/data/script/GameFlow.lua");
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find(kind + " = {");
    const size_t style = at == std::string::npos ? at : line.find("Style = \"<", at);
    if (style == std::string::npos) continue;
    const std::string tag = line.substr(style + 10, 8);
    if (tag.size() != 8 || tag.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) return std::nullopt;
    return uint32_t(std::stoul(tag, nullptr, 16) & 0xFFFFFF);
  }
  return std::nullopt;
}

// The rows of the notice board's lines (the sample scripts' top 120, 3 lines spaced 1.2).
std::pair<int, int> BoardRows(int lineHeight) { return {120, 120 + int(float(lineHeight) * 1.2f) * 3}; }

// The RGB of a style's first entry's TopColor in a style file ("Style <name>" … "TopColor = AARRGGBB");
// nullopt when the style or its colour is not there.
std::optional<uint32_t> StyleTopColour(const fs::path& file, const std::string& style) {
  std::ifstream in(file);
  std::string line;
  bool inStyle = false;
  while (std::getline(in, line)) {
    if (line.rfind("Style ", 0) == 0) {
      inStyle = line.substr(6) == style;
      continue;
    }
    const size_t key = line.find("TopColor = ");
    if (inStyle && key != std::string::npos) return uint32_t(std::stoul(line.substr(key + 11), nullptr, 16) & 0xFFFFFF);
  }
  return std::nullopt;
}

Picture ReadPng(const fs::path& path) {
  Picture picture;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return picture;
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return picture;
  }
  picture.width = png.width;
  picture.height = png.height;
  picture.rgb = std::move(rgb);
  return picture;
}

struct RunResult {
  int exitCode = -1;
  std::string output;
};

class ClientRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string bin = Env("GE_BINARY_DIR");
    ASSERT_FALSE(bin.empty());
    client_ = bin + "/bin/client";
    ASSERT_TRUE(fs::exists(client_)) << client_;
    std::string tmpl = (fs::temp_directory_path() / "ge-client-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    data_ = root_ / "data";
    sample_ = fs::path(bin) / "data" / "sample";  // generated by the build, scripts packed
    CopySample();
    fs::create_directory(root_ / "run", ec_);
    fs::permissions(root_ / "run", fs::perms::owner_all, ec_);
    // A caption of this test's own, so that parallel runs never meet as a second instance.
    SetModuleConfig(false);
  }
  // The built sample, without the user folder a run of scripts/run.sh on the same tree writes into
  // it (created as "userdata", it would stand beside the "UserData" a test writes).
  void CopySample() {
    fs::copy(sample_, data_, fs::copy_options::recursive);
    fs::remove_all(data_ / "userdata", ec_);
  }
  // GE_KEEP_FAILED_RUNS=1 keeps a failed run's folder (its frames and logs) for a look; "all"
  // keeps every run's.
  void TearDown() override {
    const std::string keep = Env("GE_KEEP_FAILED_RUNS");
    if ((HasFailure() && !keep.empty()) || keep == "all") {
      std::printf("kept %s\n", root_.c_str());
      return;
    }
    fs::remove_all(root_, ec_);
  }

  void SetModuleConfig(bool noMutex) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // "墨川行记" in GBK.
    std::ofstream(data_ / "Data" / "Config" / "ZQGameModule.fcf", std::ios::binary | std::ios::trunc)
        << "Caption = \xC4\xAB\xB4\xA8\xD0\xD0\xBC\xC7-" << name << "\n"
        << "NoMutex = " << (noMutex ? "true" : "false") << "\n"
        << "GameModuleName = ZQGameModule\n";
  }
  void WriteFile(const fs::path& rel, const std::string& bytes) {
    fs::create_directories((data_ / rel).parent_path(), ec_);
    std::ofstream(data_ / rel, std::ios::binary | std::ios::trunc) << bytes;
  }
  // pidFirst: the shell prints its process id, then becomes the client (so the id is the client's).
  std::string Command(double seconds, bool pidFirst = false) const {
    return "cd '" + data_.string() + "' && " + (pidFirst ? "echo $$ && " : "") + "XDG_RUNTIME_DIR='" +
           (root_ / "run").string() + "' " + env_ + script_ + "GE_HEADLESS_SECONDS=" + std::to_string(seconds) +
           (pidFirst ? " exec '" : " '") + client_ + "' 2>&1";
  }
  RunResult Run(double seconds) {
    RunResult r;
    FILE* p = popen(Command(seconds).c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  // A hung process's threads: name, state and kernel wait of each, and their stacks when gdb is
  // at hand.
  static std::string HangReport(pid_t pid) {
    std::string report;
    std::error_code ec;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (auto it = fs::directory_iterator(tasks, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      auto read = [&](const char* name) {
        std::ifstream in(it->path() / name);
        std::string text;
        std::getline(in, text);
        return text;
      };
      const std::string stat = read("stat");
      const size_t close = stat.rfind(')');
      report += "[test] thread " + it->path().filename().string() + " " + read("comm") + " state " +
                (close != std::string::npos && close + 2 < stat.size() ? stat.substr(close + 2, 1) : "?") +
                " wchan " + read("wchan") + "\n";
    }
    if (FILE* gdb = popen(("command -v gdb >/dev/null && gdb -batch -nx -p " + std::to_string(pid) +
                           " -ex 'thread apply all bt 30' 2>&1").c_str(), "r")) {
      char line[1024];
      while (fgets(line, sizeof line, gdb)) report += line;
      pclose(gdb);
    }
    return report;
  }
  // Runs the client until its output so far (checked line by line) satisfies `enough`, however
  // slow the machine is, then closes it as the system would. Four minutes of wall time, counted
  // while the client is silent too, only stop a run that never gets there, before CTest's limit
  // of five ends the whole entry.
  static constexpr int kRunGuardSeconds = 240;
  template <class F>
  RunResult RunUntil(F enough, int seconds = kRunGuardSeconds) {
    RunResult r;
    FILE* p = popen(Command(600, true).c_str(), "r");
    if (!p) return r;
    const int fd = fileno(p);
    std::string pending;
    char buf[4096];
    pid_t pid = 0;
    bool done = false;
    const time_t guard = time(nullptr) + std::min(seconds, kRunGuardSeconds);
    while (!done) {
      const time_t now = time(nullptr);
      if (now >= guard) break;
      pollfd in{fd, POLLIN, 0};
      if (poll(&in, 1, int(guard - now) * 1000) <= 0) break;
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      pending.append(buf, size_t(n));
      for (size_t eol; !done && (eol = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, eol + 1);
        pending.erase(0, eol + 1);
        if (pid == 0) {  // the shell's first line: the client's process id
          pid = static_cast<pid_t>(std::atoi(line.c_str()));
          runPid_ = pid;
          continue;
        }
        r.output += line;
        done = enough(r.output);
      }
    }
    if (pid > 0) kill(pid, SIGTERM);
    r.output += pending;
    // A client that does not close within half a minute of the signal hangs: the run fails with
    // its output and where its threads stand (HangReport), and SIGKILL ends it within CTest's
    // limit instead of letting it outlive the test.
    bool killed = false;
    for (;;) {
      pollfd in{fd, POLLIN, 0};
      if (poll(&in, 1, 30 * 1000) <= 0) {
        if (pid <= 0 || killed) break;
        r.output += "\n[test] the client hangs after SIGTERM\n" + HangReport(pid);
        kill(pid, SIGKILL);
        killed = true;
        continue;
      }
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      r.output.append(buf, size_t(n));
    }
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The client's output beside its frames, for a kept run's reader.
    std::ofstream(root_ / "client.log", std::ios::binary | std::ios::app) << r.output;
    return r;
  }
  static size_t CountOf(const std::string& text, const std::string& mark) {
    size_t n = 0;
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + mark.size())) ++n;
    return n;
  }
  static bool InOrder(const std::string& text, const std::vector<std::string>& marks) {
    size_t pos = 0;
    for (const std::string& m : marks) {
      const size_t at = text.find(m, pos);
      if (at == std::string::npos) {
        ADD_FAILURE() << "missing or out of order: " << m;
        return false;
      }
      pos = at + m.size();
    }
    return true;
  }

  // The sample server's held steps (its "--steps" file, as HeldSteps() names it): a word written here
  // lets the server take that step. The login answer is let go at once unless `holdLogin`.
  // The mate's name and family line in `colour` in one OpenGL frame, nothing of `absent` there.
  void CheckTheMatesTwoPlateLines(uint32_t colour, uint32_t absent, const std::string& serverOption);
  std::string HeldSteps(bool holdLogin = false) {
    if (!holdLogin) ServerStep("login");
    return "--steps " + (root_ / "server-steps.txt").string();
  }
  void ServerStep(const std::string& word) {
    std::ofstream(root_ / "server-steps.txt", std::ios::binary | std::ios::app) << word << "\n";
  }

  // Starts the sample server on a free port of its own choosing (so that no other process can take
  // the port between its choice and the listen), waits until it listens (however slow the machine
  // is, up to two minutes) and writes that port into the client's launch file. The client plays a
  // run script that waits `pause` seconds on the role selection (steps may follow it on lines of
  // their own) and enters the world with the
  // first role ("btnEntryGame"); "600": no script, the selection stays. `transfer`: the server's
  // seconds from the world's first heartbeat probe to the transfer, "0" none, so that the world
  // stays for the tests that watch it; `option`: a further server option such as "--team";
  // `after`: run script steps played once in the world.
  void StartSampleServer(const char* pause, pid_t& pid, const char* transfer = "0", const char* option = nullptr,
                         const char* after = "") {
    pid = -1;
    script_.clear();
    if (std::string(pause) != "600") {
      const fs::path script = root_ / "enter.run";
      std::ofstream(script, std::ios::binary | std::ios::trunc)
          << "wait-window btnEntryGame\nwait " << pause << "\nclick btnEntryGame\nwait-procedure 3\n"
          << (sampleForms_ ? "wait-gone LoadingProgressbar\nkey 74\n" : "") << after << worldSteps_;
      script_ = "GE_RUN_SCRIPT='" + script.string() + "' ";
    }
    const fs::path server = fs::path(Env("GE_BINARY_DIR")) / "bin" / "sample_server";
    ASSERT_TRUE(fs::exists(server)) << server;
    std::ifstream in(data_ / "launch.txt", std::ios::binary);
    std::string launch((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t at = launch.find("server=127.0.0.1:");
    ASSERT_NE(at, std::string::npos);
    const size_t end = launch.find('\n', at);
    const fs::path serverLaunch = root_ / "server-launch.txt";
    std::ofstream(serverLaunch, std::ios::binary | std::ios::trunc) << "server=127.0.0.1:0\n";
    const fs::path serverLog = root_ / "server.log";
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      FILE* out = std::freopen(serverLog.c_str(), "w", stdout);
      if (!out) _exit(127);
      // `option` may hold several options, separated by spaces.
      std::vector<std::string> words;
      for (std::istringstream in(option ? option : ""); in;) {
        std::string w;
        if (in >> w) words.push_back(w);
      }
      // The queue's reports come quickly: no run needs time to look at them (the queue's own run
      // holds the login until a frame shows the queue).
      std::string quickQueue = "--quick-queue";
      std::vector<char*> argv = {const_cast<char*>(server.c_str()), const_cast<char*>(serverLaunch.c_str()),
                                 const_cast<char*>(transfer), quickQueue.data()};
      for (std::string& w : words) argv.push_back(w.data());
      argv.push_back(nullptr);
      execv(server.c_str(), argv.data());
      _exit(127);
    }
    const std::string mark = "listening on 127.0.0.1:";
    std::string port;
    const time_t guard = time(nullptr) + 120;
    while (port.empty() && time(nullptr) < guard && waitpid(pid, nullptr, WNOHANG) == 0) {
      std::ifstream log(serverLog);
      std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
      const size_t found = text.find(mark);
      const size_t eol = found == std::string::npos ? found : text.find('\n', found);
      if (eol != std::string::npos) port = text.substr(found + mark.size(), eol - found - mark.size());
      else usleep(10000);
    }
    if (port.empty()) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      pid = -1;
      FAIL() << "the sample server does not listen";
    }
    launch.replace(at, end - at, "server=127.0.0.1:" + port);
    WriteFile("launch.txt", launch);
  }

  // The road into the sample world (the run script enters it half a second after the selection) with every
  // 10th frame drawn (at most 42 frames a second: about a quarter of a second apart), until `after` frames follow the switch and `enough` (when given) accepts the
  // finished frames drawn in the world so far (the newest file may still be written, so it is
  // left out); `frames` gets the paths of the frames finished when the run was stopped, oldest first, and `worldFirst` the index of
  // the first one drawn in the world; `every` thins the frames kept. The world layer's loading bar stays over the world for its
  // first frames after "ProcedureChanged 3" and runs out from 80 to 100 then (a slow run spends
  // seconds there), so the world's frames begin with the first finished one after the switch
  // that the loading form no longer covers.
  // `mark`, when given, must be in the output too.
  RunResult RunIntoTheWorld(size_t after, std::vector<fs::path>& frames, size_t* worldFirst = nullptr,
                            const std::function<bool(const std::vector<fs::path>&)>& enough = nullptr,
                            const char* mark = nullptr, int every = 10, const std::string& extraEnv = "",
                            const std::string& serverOption = "") {
    pid_t pid = -1;
    StartSampleServer("0.5", pid, "0", serverOption.empty() ? nullptr : serverOption.c_str());
    if (::testing::Test::HasFatalFailure()) return RunResult{};
    const fs::path shots = root_ / "shots";
    env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:" +
           std::to_string(every) + " " + extraEnv;
    auto list = [&] { return NumberedFrames(shots); };
    size_t framesAtSwitch = 0;
    size_t seenAtSwitch = 0;  // the frame count when the switch was seen
    size_t scanned = 0;       // the frames after the switch looked at for the loading form
    size_t checkedAt = 0;     // the frame count `enough` last saw
    size_t finished = SIZE_MAX;  // the frames finished when the run was stopped
    const RunResult r = RunUntil([&](const std::string& out) {
      if (out.find("drawing backend unavailable") != std::string::npos) return true;
      if (out.find("ProcedureChanged 3") == std::string::npos) return false;
      if (seenAtSwitch == 0) scanned = seenAtSwitch = list().size() + 1;
      const auto numbered = list();
      finished = numbered.empty() ? 0 : numbered.size() - 1;
      for (; framesAtSwitch == 0 && scanned + 1 < numbered.size(); ++scanned)
        if (!ShowsLoadingForm(ReadPng(numbered[scanned].second))) framesAtSwitch = scanned;
      if (framesAtSwitch == 0) return false;
      if (numbered.size() <= framesAtSwitch + after) return false;
      if (mark && out.find(mark) == std::string::npos) return false;
      if (!enough) return true;
      if (numbered.size() == checkedAt) return false;
      checkedAt = numbered.size();
      runOutput_ = &out;
      std::vector<fs::path> world;
      for (size_t i = framesAtSwitch; i + 1 < numbered.size(); ++i) world.push_back(numbered[i].second);
      return enough(world);
    });
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
    }
    // The frames the client drew while it closed (a loaded client draws several, with the world
    // partly gone) are not the world's.
    frames.clear();
    for (const auto& [n, path] : list())
      if (frames.size() < finished) frames.push_back(path);
    if (worldFirst) *worldFirst = std::min(framesAtSwitch == 0 ? seenAtSwitch : framesAtSwitch, frames.size());
    return r;
  }

  // The loading form ("winLoading.fcf") covers the whole screen with the loading picture, four
  // times its size: its sky's top rows along the screen's top, left and right of the moon.
  static bool ShowsLoadingForm(const Picture& p) {
    if (p.width != 1024 || p.height != 768) return false;
    const uint32_t sky = sampleloading::Mix(sampleloading::Sky(2), sampleloading::Sky(3), 0.5f);
    for (int x : {10, 400, 1013})
      for (int shift : {16, 8, 0})
        if (std::abs(int(p.At(x, 10) >> shift & 0xFF) - int(sky >> shift & 0xFF)) > 8) return false;
    return true;
  }

  // The frames in the folder by their numbers, oldest first.
  static std::vector<std::pair<int, fs::path>> NumberedFrames(const fs::path& shots) {
    std::vector<std::pair<int, fs::path>> numbered;
    std::error_code ec;
    for (auto it = fs::directory_iterator(shots, ec); !ec && it != fs::directory_iterator(); ++it) {
      const std::string stem = it->path().stem().string();
      if (stem.rfind("frame_", 0) != 0) continue;  // a shot the run script named
      numbered.emplace_back(std::atoi(stem.c_str() + 6), it->path());
    }
    std::sort(numbered.begin(), numbered.end());
    return numbered;
  }

  // The login screen without a server: the loading bar covers it while the client connects, and
  // the connection error (once the start reconnector gives up) takes it away. Runs the client
  // with a frame saved every `every` frames until `wanted` frames have been saved wholly after the
  // connection's end (the one being written when the run stops is left out) or the drawing
  // backend is missing; returns those frames.
  std::vector<fs::path> LoginFramesAfterTheConnection(const fs::path& shots, int every, size_t wanted,
                                                      RunResult& r) {
    env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:" +
           std::to_string(every) + " ";
    int lastBefore = -1;
    auto after = [&] {
      std::vector<fs::path> frames;
      for (const auto& [n, path] : NumberedFrames(shots))
        if (n > lastBefore) frames.push_back(path);
      return frames;
    };
    r = RunUntil([&](const std::string& out) {
      if (out.find("drawing backend unavailable") != std::string::npos) return true;
      // The connection error's box, shown once the start reconnector has given up.
      const size_t failed = out.find("NetSystem::OnConnectFailed");
      if (failed == std::string::npos || out.find("] 100 message box ", failed) == std::string::npos) return false;
      if (lastBefore < 0) {
        const auto before = NumberedFrames(shots);
        lastBefore = before.empty() ? 0 : before.back().first;
      }
      return after().size() > wanted;
    });
    std::vector<fs::path> frames = after();
    if (frames.size() > wanted) frames.resize(wanted);
    return frames;
  }

  // The client until its run script has played its last line, a step has waited too long or the
  // drawing backend is missing.
  RunResult RunToTheScriptsEnd(int seconds) {
    return RunUntil([](const std::string& out) {
      return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos ||
             out.find("drawing backend unavailable") != std::string::npos;
    }, seconds);
  }

  friend void PlayTheDefaultRunScript(ClientRunTest& t, const std::string& firstSteps, uint32_t width,
                                      uint32_t height);

  std::string client_;
  std::atomic<pid_t> runPid_{0};  // the client RunUntil runs
  std::string env_;  // more "NAME='value' " settings for the client
  std::string script_;  // the client's run script setting ("GE_RUN_SCRIPT='...' "), or empty
  std::string worldSteps_;  // run-script steps played once the world is entered
  bool sampleForms_ = false;  // J opens the sample scripts' own forms as the world is entered
  const std::string* runOutput_ = nullptr;  // the output so far, while RunIntoTheWorld's `enough` runs
  fs::path sample_, root_, data_;
  std::error_code ec_;
};

// The sample's mouse cursors ("UI/Cursor"): every scene cursor the scripts name, and its pressed
// form, decodes as the platform reads cursor files, 32 x 32 with the generator's hot spot and
// pixels (clear where the mask hides it); the pressed form is the darker one.
TEST_F(ClientRunTest, TheSampleCursorsDecodeWithTheirHotSpotsAndPixels) {
  for (const samplecursors::Cursor& c : samplecursors::kCursors) {
    for (const bool pressed : {false, true}) {
      const std::string file = std::string(c.name) + (pressed ? "_" : "") + ".cur";
      SCOPED_TRACE(file);
      std::ifstream in(sample_ / "UI" / "Cursor" / file, std::ios::binary);
      ASSERT_TRUE(in.good());
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      platform::detail::CursorImage image;
      std::string error;
      ASSERT_TRUE(platform::detail::DecodeCursorFile(bytes.data(), bytes.size(), image, error)) << error;
      ASSERT_EQ(image.width, samplecursors::kSide);
      ASSERT_EQ(image.height, samplecursors::kSide);
      EXPECT_EQ(image.hotX, c.hotX);
      EXPECT_EQ(image.hotY, c.hotY);
      int wrong = 0, drawn = 0;
      for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
          const uint32_t want = samplecursors::Texel(c, x, y, pressed), got = image.argb[size_t(y) * image.width + x];
          drawn += want >> 24 != 0;
          if (want >> 24 == 0 ? got >> 24 != 0 : got != want) ++wrong;
        }
      EXPECT_EQ(wrong, 0);
      EXPECT_GT(drawn, 60) << "a shape, not a dot";
    }
  }
  // The goods cursor's arrow: a 32 x 32 picture beside them.
  EXPECT_TRUE(fs::is_regular_file(sample_ / "UI" / "Cursor" / "cursor.tga"));
}

TEST_F(ClientRunTest, RunsTheSampleDataAndShutsDownInOrder) {
  // Three rate measures: the first spans the start-up, the later ones the running frames.
  const RunResult r = RunUntil([](const std::string& out) { return CountOf(out, "FPS = ") >= 3; });
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {
                                    "[App] 100 CreateBaseModules",
                                    "[App] 100 LoadFolderTable",
                                    "[App] 100 GeEngineCoreModule",
                                    "[App] 100 GraphicLevel 2",
                                    "[Script] 100 GameBooter: GameScript not open yet",
                                    U8(u8"[Script] 100 ReloadAll: 脚本已载入"),
                                    "[Script] 100 ReloadAll: GameScript open, GE_KEY_ESCAPE = 27",
                                    "[Script] 100 ReloadAll: id 4294967298",
                                    "[Script] 100 ReloadAll: id 18446744073709551614",
                                    "[Script] 100 ReloadAll: rect x:1 y:2 w:3 h:4",
                                    "[Script] 100 ReloadAll: colour FFFF0000",
                                    "[Script] 100 ReloadAll: Role nil level 0 job nil HP -1/-1",
                                    "[Script] 100 ReloadAll: IntVector 7,7,7",
                                    "[Script] 100 ReloadAll: IdTypeVector 4294967298,7",
                                    "[Script] 100 ReloadAll: IntVector(-1) number must not be negative; "
                                    "IntVector(2)[2] SWIG_IndexError:in vector::__getitem__()",
                                    "[App] 100 ScriptsManager initialised",
                                    U8(u8"[App] 100 Caption 墨川行记-RunsTheSampleDataAndShutsDownInOrder微端版 电信一区 一服"),
                                    "[App] 100 CreateMainWindow",
                                    "[App] 100 FrameTimer 40",
                                    "[App] 100 CreateAdvancedModules",
                                    "[App] 100 Audio",
                                    "[App] 100 Graphics",
                                    "[App] 100 Entity",
                                    "[App] 100 Scene",
                                    "[App] 100 Screen",
                                    "[App] 100 UI",
                                    "[App] 100 CreateGameModule",
                                    "[App] 100 FinishInit",
                                    "[App] 100 Initialized",
                                    "[Script] 100 UpdateEventSystem: ",
                                    "[App] 100 Shutdown",
                                    "[Script] 100 FireEvent ExitApplicationEvent",
                                    U8(u8"[Script] 100 ExitApplicationEvent: 再见"),
                                    "[App] 100 GameModule destroyed",
                                    "[App] 100 Destroy UI",
                                    "[App] 100 Destroy Scene",
                                    "[App] 100 Destroy Entity",
                                    "[App] 100 Destroy Factory",
                                    "[App] 100 Destroy Option",
                                    "[App] 100 Destroy Input",
                                    "[App] 100 Destroy Audio",
                                    "[App] 100 Destroy Script",
                                    "[App] 100 Destroy Screen",
                                    "[App] 100 Destroy Graphics",
                                    "[App] 100 Destroy EngineCore",
                                    "[App] 100 Destroy PathManager",
                                    "[App] 100 Shutdown done",
                                }))
      << r.output;
  // The limiter lets at most about 42.1 frames per second through (a busy machine gives fewer).
  // The first measure also spans the start-up after the frame timer is made (every game table
  // loads there), so only later ones show the running rate.
  std::vector<double> rates;
  for (size_t at = r.output.find("FPS = "); at != std::string::npos; at = r.output.find("FPS = ", at + 6))
    rates.push_back(std::atof(r.output.c_str() + at + 6));
  ASSERT_FALSE(rates.empty());
  for (double fps : rates) EXPECT_LT(fps, 42.2);
  if (rates.size() > 1) {  // the loop runs; speed is for benchmarks
    EXPECT_GT(rates.back(), 1.0);
  }
  // Every game table loads from the sample data before the login screen: no table box. No game
  // server listens here: the refused connect is logged and tried again (the sample scripts allow
  // three more attempts 2 s apart, so no connection error box within this run).
  EXPECT_EQ(r.output.find(U8(u8"[MessageBox] 游戏数据错误")), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("NetSystem::OnConnectFailed, error code(10061)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ProcedureChanged 0"), std::string::npos) << r.output;
  // The graphics start compiles the sample's NSF sources of its shader level into the binary library,
  // which also holds "SamplePacked", found only in the add-on archive "Addons\Shader\shader.vfs";
  // the effect library holds the decals' two materials.
  EXPECT_TRUE(InOrder(r.output, {"[App] 0 Shader libraries: 3 .NSB files compiled, 4 binary shaders, 2 effect files",
                                 "[App] 100 Entity"}))
      << r.output;
  const fs::path shaders = data_ / "Shader" / "Shader3S";
  for (const char* name : {"sampletint.nsb", "sampleplain.nsb"}) EXPECT_TRUE(fs::exists(shaders / name)) << name;
}

// The client logs in to the game server its launch file names, as the login screen will: the
// hello of its user, the login request with the signature cut after its last non-zero byte, the
// server's tick set-up echoed back, and the merged reply reaching the login table.
TEST_F(ClientRunTest, LogsInToTheGameServerOfItsLaunchFile) {
  struct Seen {
    std::atomic<int> logins{0}, badLogins{0}, echoes{0};
  } seen;
  TIME_SYN command{};
  command.client_time = 5;
  command.server_time = 1000;
  command.delay_time = 2;
  command.ticks = 20;
  command.time = 500;
  ScriptedGameServer server;
  ASSERT_TRUE(server.ok());
  server.ExpectUser(10001);
  server.SetPacketScript([&](const serverpkt::ClientPacket& p) -> std::vector<serverpkt::Bytes> {
    if (p.rc != 0) return {};
    if (p.msgid == LOGIN_MSGID_LOGIN_WORLD) {
      static const uint8_t kSignature[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
      LOGIN_WORLD login;
      if (p.body.size() < sizeof login) return ++seen.badLogins, std::vector<serverpkt::Bytes>{};
      std::memcpy(&login, p.body.data(), sizeof login);
      if (login.user_id != 10001 || login.signature_len != sizeof kSignature ||
          std::memcmp(login.signature, kSignature, sizeof kSignature) != 0)
        return ++seen.badLogins, std::vector<serverpkt::Bytes>{};
      ++seen.logins;
      return {serverpkt::Merged({{8031, serverpkt::BodyOf(command)}, {51, {0, 0, 0, 0}}})};  // tick set-up, reply
    }
    if (p.msgid == 8012 && p.body.size() >= sizeof command &&
        std::memcmp(p.body.data(), &command, sizeof command) == 0)
      ++seen.echoes;
    return {};
  });
  // The sample's launch context, at this server, with no ticket: the client fetches it.
  WriteFile("launch.txt", "server=" + server.Address() +
                              "\nuser=10001\nkey=6a756d706b6579\ntransport=1\nsignature=0123456789abcdef\n"
                              "launcher=x;y;0;z\nselected=0\nzone=1,z\n");
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find("ProcedureChanged 2") != std::string::npos && seen.echoes.load() > 0;
  });
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("OnConnectFailed"), std::string::npos) << r.output;
  // The reply's login answer (ret 0, no role) reaches its handler: the role creation follows.
  EXPECT_TRUE(InOrder(r.output, {"[App] 100 CreateGameModule", "ProcedureChanged 0", "ProcedureChanged 2",
                                 "[App] 100 Shutdown done"}))
      << r.output;
  EXPECT_EQ(server.Count(ScriptedGameServer::FrameKind::Hello), 1u);
  EXPECT_EQ(seen.logins.load(), 1);
  EXPECT_EQ(seen.badLogins.load(), 0);
  EXPECT_GE(seen.echoes.load(), 1);
  // The launch hand-off signed the account on with the platform's stand-in at once; its access key
  // never reaches the log.
  EXPECT_TRUE(InOrder(r.output, {"[BrisanContext][T]Get ticket(00201301)", "[BrisanContext][T]Patcher:Get ST successed!",
                                 "ProcedureChanged 0"}))
      << r.output;
  EXPECT_EQ(r.output.find("AK-5f1c9e2d7b43a6"), std::string::npos);
  EXPECT_EQ(r.output.find("Wait ticket timeout"), std::string::npos);
}

// A table file missing from the data: exactly its one box, and the client runs on.
TEST_F(ClientRunTest, AMissingTableFileShowsItsOneBoxAndTheClientRunsOn) {
  fs::remove(data_ / "Data" / "Table" / "res_quest.rbin");
  const RunResult r = Run(1.0);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string box = U8(u8"[MessageBox] 游戏数据错误: 文件Data\\Table\\res_quest.rbin载入失败");
  const size_t at = r.output.find(box);
  ASSERT_NE(at, std::string::npos) << r.output;
  const std::string tableBox = U8(u8"[MessageBox] 游戏数据错误");
  EXPECT_EQ(r.output.find(tableBox, at + box.size()), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), at) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"[App] 100 CreateGameModule", box, "[App] 100 Initialized", "[App] 100 Shutdown done"}))
      << r.output;
}

// With a report host configured, the client's start leaves as a quality report datagram to its
// port 8000 (skipped when that port is taken on this machine).
TEST_F(ClientRunTest, TheStartReportLeavesForTheConfiguredReportHost) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(8000);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    GTEST_SKIP() << "udp port 8000 is taken";
  }
  std::ofstream(data_ / "Data" / "Config" / "ZQGameModule.fcf", std::ios::app) << "QosReportHost = localhost\n";
  const RunResult r = Run(1.0);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::vector<uint8_t>> datagrams;
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 0) > 0) {
    std::vector<uint8_t> d(65536);
    const ssize_t n = ::recv(fd, d.data(), d.size(), 0);
    if (n <= 0) break;
    d.resize(static_cast<size_t>(n));
    datagrams.push_back(d);
  }
  ::close(fd);
  ASSERT_FALSE(datagrams.empty());
  const std::vector<uint8_t>& d = datagrams[0];
  ASSERT_GE(d.size(), 20u);
  EXPECT_EQ(d[0] << 8 | d[1], 30066);  // magic
  EXPECT_EQ(d[6] << 8 | d[7], 5);      // a report
  EXPECT_EQ((d[16] << 24 | d[17] << 16 | d[18] << 8 | d[19]), 117);
}

TEST_F(ClientRunTest, BrokenStartsPrintTheFailureAndExitNonZero) {
  struct Case {
    const char* what;
    fs::path file;
    const char* bytes;  // null: remove the file
    std::vector<std::string> expected;
  } cases[] = {
      {"folder table missing", "Data/Config/GeFileFolders.fcf", nullptr,
       {U8(u8"[App.Initialized] 0 加载目录文件Data\\Config\\GeFileFolders失败！"),
        U8(u8"[App.Initialized] 0 CreateBaseModules失败！")}},
      {"malformed folder table", "Data/Config/GeFileFolders.fcf", "Config = Data\\Config\\\n}\n",
       {U8(u8"[App.Initialized] 0 加载目录文件Data\\Config\\GeFileFolders失败！")}},
      {"syntax error in the boot script", "Script/GameBooter.lua", "function Log_Log(\n",
       {"[App.Script.Lib] 300 Script\\GameBooter.lua:", U8(u8"[App.Initialized] 0 初始化ScriptsManager失败！")}},
      {"boot script missing", "vfs/script.vfs", nullptr,
       {U8(u8"[App.Initialized] 0 初始化ScriptsManager失败！")}},
      {"no launch context", "launch.txt", nullptr,
       {U8(u8"该程序无法直接运行，请运行本目录中的 墨川行记.EXE")}},
      {"no game module name: the library GcGameModule.dll is not there", "Data/Config/ZQGameModule.fcf",
       "Caption = x\nNoMutex = true\n", {"[App] 100 CreateGameModule", U8(u8"[App.Initialized] 0 CreateGameModule失败！")}},
      {"loaded script broken", "Script/Events.lua", "RegisterEvent(\n",
       {"Script\\Events.lua", U8(u8"[App.Initialized] 0 初始化ScriptsManager失败！")}},
  };
  for (const Case& c : cases) {
    fs::remove_all(data_, ec_);
    CopySample();
    SetModuleConfig(false);
    if (c.bytes)
      WriteFile(c.file, c.bytes);
    else
      fs::remove(data_ / c.file);
    const RunResult r = Run(5);
    EXPECT_NE(r.exitCode, 0) << c.what << "\n" << r.output;
    EXPECT_NE(r.exitCode, -1) << c.what << " (no normal exit)\n" << r.output;
    EXPECT_TRUE(InOrder(r.output, c.expected)) << c.what << "\n" << r.output;
    // The exit after a failed start releases everything cleanly (checked in the sanitizer build).
    EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << c.what << "\n" << r.output;
    if (c.file != "Data/Config/ZQGameModule.fcf") {
      EXPECT_EQ(r.output.find("CreateMainWindow"), std::string::npos) << c.what;
    }
  }
}

TEST_F(ClientRunTest, LaunchRecordRefusedByTheLauncherEndsQuietly) {
  std::string launch;
  {
    std::ifstream in(data_ / "launch.txt", std::ios::binary);
    launch.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  WriteFile("launch.txt", launch + "result=2\n");
  const RunResult r = Run(5);
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("CreateBaseModules"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(U8(u8"该程序无法直接运行")), std::string::npos) << r.output;
}

TEST_F(ClientRunTest, WithoutTheProxyLibraryTheClientTellsToUseTheLauncher) {
  // A private copy of the program folder without "SelProxy.dll".
  const fs::path bin = root_ / "bin";
  fs::create_directories(bin);
  fs::copy_file(client_, bin / "client");
  client_ = (bin / "client").string();
  const RunResult r = Run(5);
  EXPECT_EQ(r.exitCode, 255) << r.output;  // -1
  EXPECT_NE(r.output.find(U8(u8"[MessageBox] 提示: 该程序无法直接运行，请运行本目录中的 墨川行记.EXE")), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("CreateBaseModules"), std::string::npos) << r.output;
}

TEST_F(ClientRunTest, MissingDownloadLibraryFailsTheMainWindow) {
  // A private copy of the program folder without "ndls\ndls.dll".
  const fs::path bin = root_ / "bin";
  fs::create_directories(bin);
  fs::copy_file(client_, bin / "client");
  fs::copy_file(fs::path(client_).parent_path() / "SelProxy.dll", bin / "SelProxy.dll");
  client_ = (bin / "client").string();
  const RunResult r = Run(5);
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"[App] 100 CreateMainWindow", U8(u8"[App.Initialized] 0 CreateMainWindow失败！")}))
      << r.output;
  EXPECT_NE(r.output.find(U8(u8"NDLS初始化失败！")), std::string::npos) << r.output;
}

TEST_F(ClientRunTest, SecondInstanceExitsWithoutAWindowUnlessNoMutex) {
  for (bool noMutex : {false, true}) {
    SetModuleConfig(noMutex);
    // The first client runs until it is told to close, however slow the machine is; it is
    // closed on every way out of this block.
    struct Running {
      FILE* pipe = nullptr;
      pid_t pid = 0;
      ~Running() {
        if (pid > 0) kill(pid, SIGTERM);
        if (pipe) pclose(pipe);
      }
    } running;
    FILE* first = running.pipe = popen(Command(600, true).c_str(), "r");
    ASSERT_NE(first, nullptr);
    char line[4096];
    ASSERT_NE(fgets(line, sizeof line, first), nullptr);
    const pid_t firstPid = running.pid = static_cast<pid_t>(std::atoi(line));
    ASSERT_GT(firstPid, 0);
    std::string firstOut;
    while (fgets(line, sizeof line, first)) {
      firstOut += line;
      if (firstOut.find("[App] 100 Initialized") != std::string::npos) break;
    }
    ASSERT_NE(firstOut.find("[App] 100 Initialized"), std::string::npos) << firstOut;

    const RunResult second = Run(0.5);
    if (noMutex) {
      EXPECT_EQ(second.exitCode, 0) << second.output;
      EXPECT_NE(second.output.find("[App] 100 Initialized"), std::string::npos) << second.output;
    } else {
      EXPECT_NE(second.exitCode, 0) << second.output;
      EXPECT_EQ(second.output.find("CreateMainWindow"), std::string::npos) << second.output;
      EXPECT_EQ(second.output.find("App.Initialized"), std::string::npos) << second.output;
    }
    kill(firstPid, SIGTERM);
    running.pid = 0;
    while (fgets(line, sizeof line, first)) firstOut += line;
    const int status = pclose(first);
    running.pipe = nullptr;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << firstOut;
  }
}

// The default run script of scripts/run.sh ("NewRole.run") against the server run.sh starts (a new
// account, the team and its mate's trade, the tower's dialog, the transfer) plays to its last line:
// no step waits past its limit, and no file it asks for is missing. `firstSteps` run before it (at the login screen); the frame after
// its last line is width x height.
void PlayTheDefaultRunScript(ClientRunTest& t, const std::string& firstSteps, uint32_t width, uint32_t height) {
  pid_t pid = -1;
  // First steps at the login screen hold the server's login answer until the scripts have heard
  // them (their "Resolution_Changed"): a key sent as the creation's layer comes is thrown away with
  // the old layer's input, and a size change in the creation leaves its full-screen form as it was.
  // The server's other held steps are never said: the mate stays in view, the buff on the role.
  const bool holdLogin = !firstSteps.empty();
  const std::string option = "--team --no-roles --sprite --greet --monster" + (holdLogin ? " " + t.HeldSteps(true) : std::string());
  ASSERT_NO_FATAL_FAILURE(t.StartSampleServer("600", pid, "4", option.c_str()));
  std::ifstream in(t.data_ / "NewRole.run", std::ios::binary);
  const std::string steps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(steps.empty());
  const fs::path script = t.root_ / "road.run", shots = t.root_ / "shots";
  // The windows are listed (and a frame shot) once more before the bag is closed.
  std::string road = steps;
  const std::string closeBag = "click btnCloseGoodsPanel\n";
  if (const size_t at = road.find(closeBag); at != std::string::npos) road.insert(at, "log-windows\nshot bag\n");
  // And once the warehouse has stored and split, before it closes.
  const std::string closeStore = "click CloseStoreForm\n";
  if (const size_t at = road.find(closeStore); at != std::string::npos) road.insert(at, "log-windows\nshot warehouse\n");
  std::ofstream(script, std::ios::binary | std::ios::trunc) << firstSteps << road << "\nshot road-end\n";
  t.script_ = "GE_RUN_SCRIPT='" + script.string() + "' ";
  t.env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  bool loginLet = false;
  const RunResult r = t.RunUntil([&](const std::string& out) {
    if (holdLogin && !loginLet && out.find("] 100 Resolution_Changed") != std::string::npos) {
      t.ServerStep("login");
      loginLet = true;
    }
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos ||
           out.find("run script: refused") != std::string::npos;
  }, 300);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(!holdLogin || (loginLet && ClientRunTest::InOrder(r.output, {"] 100 Resolution_Changed", "ProcedureChanged 2"})))
      << r.output;
  EXPECT_EQ(r.output.find(" waited over 60 s"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  // The sample holds every file the road asks for (effects, textures, models).
  for (const char* missing : {"Failed to load", "Failed to find"})
    for (size_t at = r.output.find(missing); at != std::string::npos; at = r.output.find(missing, at + 1))
      ADD_FAILURE() << r.output.substr(at, r.output.find('\n', at) - at);
  EXPECT_TRUE(ClientRunTest::InOrder(r.output, {"ProcedureChanged 2", "click btnFaShi", "wait-window btnCreateChaTurnLeft",
                                 "click btnCreateFinish", "click btnEntryGame", "ProcedureChanged 3",
                                 "click TTTChallengeFailReChallenge", "NpcList key N", "click AutoMove",
                                 "footprints placed ", "click btnTeamInvite", "ArtTip ", "run script: done"}))
      << r.output;
  // The scripts ask the invited player to be a friend with the invitation: the server's answer
  // (4611) shows its text with the name, then the new mail's notice (5301) its text and the fort
  // sign-up (13185) its event with the sample fort's map.
  EXPECT_TRUE(ClientRunTest::InOrder(
      r.output, {"click btnTeamInvite", "SampleFriend request 1", U8(u8"AxUIShowGameInfo 1 好友请求已送达侠客"),
                 U8(u8"AxUIShowGameInfo 1 你有一封新邮件"), "FireEvent FortSignUpEvent",
                 U8(u8"FortSignUpEvent 有血盟报名了据点【墨川】")}))
      << r.output;
  // The tower's dialog and the bag the trade opened, closed after their steps (its close button on
  // the screen at either size), are not among the windows shown at the last listing before the
  // warehouse's (which shows the bag beside it).
  const size_t storeClosed = r.output.find("click CloseStoreForm");
  const size_t storeListed = r.output.rfind(": log-windows\n", storeClosed);
  const size_t lastListing = r.output.rfind(": log-windows\n", storeListed - 1);
  ASSERT_TRUE(storeClosed != std::string::npos && storeListed != std::string::npos && lastListing != std::string::npos)
      << r.output;
  const std::string lastWindows = r.output.substr(lastListing, storeListed - lastListing);
  EXPECT_EQ(lastWindows.find("TTTChallengeFailForm \""), std::string::npos) << lastWindows;
  EXPECT_EQ(lastWindows.find("GoodsForm \""), std::string::npos) << lastWindows;
  // The bag the trade opened lies whole on the screen before it is closed (its height follows the
  // bag's capacity, its bottom edge kept).
  const size_t closing = r.output.find("click btnCloseGoodsPanel");
  ASSERT_NE(closing, std::string::npos) << r.output;
  const size_t bagListing = r.output.rfind(": log-windows\n", closing);
  const size_t bagAt = r.output.find(" GoodsForm \"", bagListing);
  ASSERT_TRUE(bagListing != std::string::npos && bagAt < closing) << r.output;
  FormRect bag;
  ASSERT_EQ(std::sscanf(r.output.c_str() + r.output.find('[', bagAt), "[%d %d %d %d]", &bag.x, &bag.y, &bag.w, &bag.h), 4);
  EXPECT_TRUE(bag.x >= 0 && bag.y >= 0 && bag.x + bag.w <= int(width) && bag.y + bag.h <= int(height)) << bag;
  // The HUD's forms lie whole on the screen of either size, at the edges their layouts anchor them to:
  // the mini-map and the trace at the right, the chat at the bottom left, the skill bar at the
  // bottom's middle; no two overlap.
  std::vector<FormRect> placed;
  const struct {
    const char* form;
    bool right, bottom, centred;
  } hud[] = {{"PlayerHeadForm", false, false, false}, {"MinimapForm", true, false, false},
             {"QuestTraceForm", true, false, false}, {"ChatForm", false, true, false},
             {"SkillBarForm", false, true, true}};
  for (const auto& h : hud) {
    SCOPED_TRACE(h.form);
    const size_t at = r.output.find(std::string(" ") + h.form + " \"", lastListing);
    ASSERT_NE(at, std::string::npos) << r.output.substr(lastListing);
    const size_t open = r.output.find('[', at);
    FormRect f;
    ASSERT_EQ(std::sscanf(r.output.c_str() + open, "[%d %d %d %d]", &f.x, &f.y, &f.w, &f.h), 4);
    EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.x + f.w <= int(width) && f.y + f.h <= int(height)) << f;
    if (h.right) EXPECT_GE(f.x + f.w, int(width) - 64) << f;
    if (h.bottom) EXPECT_GE(f.y + f.h, int(height) - 64) << f;
    if (h.centred) EXPECT_LE(std::abs(2 * f.x + f.w - int(width)), 2) << f;
    for (const FormRect& o : placed)
      EXPECT_FALSE(f.x < o.x + o.w && o.x < f.x + f.w && f.y < o.y + o.h && o.y < f.y + f.h) << f << "over " << o;
    placed.push_back(f);
  }
  // In the world the created role keeps her name, sex and portrait (the world's state messages carry
  // her look): the scripts read a female head icon ("Head1<face>") for "墨文".
  const size_t role = r.output.find(U8(u8"[Script] 100 Role 墨文 level 1 "));
  ASSERT_NE(role, std::string::npos) << r.output;
  std::ifstream served(t.root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  const size_t created = log.find("sample_server: create ");
  // F8 enters the wheel instance through the ferryman's dialogue, not by the scripts' own request.
  EXPECT_NE(log.find("sample_server: the role enters the wheel instance by NPC"), std::string::npos) << log;
  // At the ferryman's warehouse (both warehouses opened) the right-clicked stack of 7 goes into the
  // first free place and the stack of 9 splits the typed 4 into the bag place it left; the bag and
  // the warehouse beside it show the counts (the bag's places and the warehouse's lie on the screen
  // at either size, or the clicks would miss them).
  EXPECT_TRUE(ClientRunTest::InOrder(log, {"sample_server: warehouse action 5", "sample_server: account warehouse action 3",
                                           "sample_server: warehouse action 3 from 20 to 2 count 7\n",
                                           "sample_server: message 2057 bytes 16001400010400\n"}))
      << log;
  const std::string listed = r.output.substr(storeListed, storeClosed - storeListed);
  const auto countOf = [&](const std::string& slot, const std::string& next) {
    const size_t at = listed.find(" " + slot + " \""), end = listed.find(" " + next + " \"", at);
    const size_t number = listed.find("number ", at);
    return at == std::string::npos || number > end ? std::string() : listed.substr(number + 7, listed.find('\n', number) - number - 7);
  };
  EXPECT_EQ(countOf("Bag1", "Bag2"), "4") << listed;
  EXPECT_EQ(countOf("Bag3", "Bag4"), "5") << listed;
  EXPECT_EQ(countOf("ActorStoreContainer3", "ActorStoreContainer4"), "7") << listed;
  EXPECT_NE(listed.find(U8(u8"       帐号仓库 1/32")), std::string::npos) << listed;
  EXPECT_NE(r.output.substr(role, r.output.find('\n', role) - role).find(" head Portraits.Head1"), std::string::npos)
      << r.output.substr(role, r.output.find('\n', role) - role) << "\n"
      << (created == std::string::npos ? log : log.substr(created, log.find('\n', created) - created));
  if (r.output.find("drawing backend unavailable") != std::string::npos) return;
  // GE_KEEP_ROAD_END=<file> keeps the last frame to look at (and the bag's beside it, "<file>.bag.png").
  if (const char* keep = std::getenv("GE_KEEP_ROAD_END")) {
    fs::copy_file(shots / "road-end.png", keep, fs::copy_options::overwrite_existing, t.ec_);
    fs::copy_file(shots / "bag.png", std::string(keep) + ".bag.png", fs::copy_options::overwrite_existing, t.ec_);
  }
  // The warehouse's third place shows the icon of the stack put there (the warehouse keeps its
  // corner at either size).
  const Picture stored = ReadPng(shots / "warehouse.png");
  const int storedX = storelayout::kFirstSlotX + 2 * storelayout::kRow, storedY = storelayout::kFirstSlotY;
  EXPECT_GE(ShareOf(stored, storedX + 8, storedY + 8, storedX + 17, storedY + 17,
                    [](uint32_t p) { return NearColour(p, sampleicons::kGoods.colour, 12); }),
            0.8)
      << "the stack put into the warehouse";
  const Picture last = ReadPng(shots / "road-end.png");
  // The lines that tell of a size change, for a failure's message.
  std::string sizes;
  for (size_t at = 0, eol; (eol = r.output.find('\n', at)) != std::string::npos; at = eol + 1) {
    const std::string line = r.output.substr(at, eol - at);
    if (line.find("Resolution") != std::string::npos || line.find("key 82") != std::string::npos ||
        line.find("ProcedureChanged") != std::string::npos)
      sizes += line + "\n";
  }
  EXPECT_EQ(last.width, width) << sizes;
  EXPECT_EQ(last.height, height);
}

TEST_F(ClientRunTest, TheDefaultRunScriptPlaysToItsLastLine) { PlayTheDefaultRunScript(*this, "", 1024, 768); }

// The same road after R (the developer key) has changed the window to 800 x 600 at the login
// screen: the creation's careers, turn and finish buttons and the selection's enter button stay on
// the smaller screen.
TEST_F(ClientRunTest, TheDefaultRunScriptPlaysToItsLastLineAt800x600) {
  // The key once the login screen runs its scripts, however slow the client's start.
  PlayTheDefaultRunScript(*this, "wait-procedure 0\nwait-frames 5\nkey 82\nwait 1\n", 800, 600);
}

// The mini-map shows the sample world's picture (written by the map generator) under the player's
// arrow: at the spawn point the player stands at picture pixel (64, 192) (the map's 13312 units on
// 256 pixels, north up), so the picture lies in the view so that this pixel is its middle; the
// frame shows each picture texel there (the ring round the view, the arrow and the camera's cone
// aside), the arrow's gold in the middle and the ferryman's icon above it. A click on the picture inside the view walks the player
// to the middle of the clicked cell: the picture then lies moved by the walk, the arrow still in
// the view's middle over the new place, the player's cell below the view is that cell and the team
// mate's icon shows apart from the arrow. A longer walk east then shows its route's dots.
TEST_F(ClientRunTest, TheMiniMapShowsTheSampleWorldsPictureUnderThePlayersArrowAndFollowsHisWalk) {
  namespace ml = minimaplayout;
  const layoutmanifest::Rect view = ml::ViewOnScreen();
  const int midX = view.x + view.w / 2, midY = view.y + view.h / 2;
  constexpr float kUnitsPerPixel = mapgen::kSampleWorldSize / float(mapgen::kMiniMapSide);
  // The click: 10 pixels right of the arrow and 6 up, on picture texel (74, 186): cell (37, 35).
  constexpr int kClickDx = 10, kClickDy = -6;
  // Then a longer walk east along the player's row, whose route the mini-map draws as dots.
  constexpr int kRouteDx = 48;
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 1\n"
                "shot minimap-spawn\nlog-windows\nclick-at " + std::to_string(midX + kClickDx) + " " +
                std::to_string(midY + kClickDy) + "\nwait 6\nshot minimap-walked\nlog-windows\nclick-at " +
                std::to_string(midX + kRouteDx) + " " + std::to_string(midY) + "\nwait 1\nshot minimap-route\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("MiniMapImage " + std::to_string(mapgen::kSampleWorldMapId)), std::string::npos) << r.output;
  // The picture pixel of a world point, and the cell the panel shows for it.
  const auto pictureAt = [&](float wx, float wy) {
    return std::pair<float, float>{wx / kUnitsPerPixel, float(mapgen::kMiniMapSide) - wy / kUnitsPerPixel};
  };
  struct Check {
    const char* shot;
    float wx, wy;  // where the player stands
  };
  const int cellX = (midX + kClickDx - view.x) + int(std::floor(pictureAt(mapgen::kSampleSpawn[0], 0).first)) - view.w / 2;
  const int cellRow = (midY + kClickDy - view.y) + int(std::floor(pictureAt(0, mapgen::kSampleSpawn[1]).second)) - view.h / 2;
  // The clicked texel (cellX, cellRow) lies in cell (cellX / 2, (256 - cellRow) / 2): its middle.
  const float walkedX = float(cellX / 2) * 104.0f + 52.0f, walkedY = float((mapgen::kMiniMapSide - cellRow) / 2) * 104.0f + 52.0f;
  const Check checks[] = {{"minimap-spawn", mapgen::kSampleSpawn[0], mapgen::kSampleSpawn[1]},
                          {"minimap-walked", walkedX, walkedY}};
  // A pixel of a route dot's pale gold, also under the camera's faint cone (not the arrow's gold).
  const auto isDot = [](uint32_t p) {
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return NearColour(p, sampleminimap::kDotFill, 12) || (r >= 0xE8 && g >= 0xE4 && b <= 0xB8 && g - b >= 0x30);
  };
  int offsets[2][2] = {};
  for (size_t k = 0; k < std::size(checks); ++k) {
    const Check& c = checks[k];
    SCOPED_TRACE(c.shot);
    const Picture shot = ReadPng(shots / (std::string(c.shot) + ".png"));
    ASSERT_EQ(shot.width, 1024u);
    // The player's cell under the view, as the panel wrote it.
    const size_t listed = r.output.find(": log-windows\n", r.output.find(std::string("shot ") + c.shot + " with"));
    ASSERT_NE(listed, std::string::npos) << r.output;
    const size_t pos = r.output.find(" MinMapPos \"", listed);
    ASSERT_NE(pos, std::string::npos) << r.output.substr(listed);
    int shownX = -1, shownY = -1;
    ASSERT_EQ(std::sscanf(r.output.c_str() + pos, " MinMapPos \"%d %d\"", &shownX, &shownY), 2);
    EXPECT_EQ(shownX, int(c.wx) / 104);
    EXPECT_EQ(shownY, int(c.wy) / 104);
    // The picture's top left on the screen: the view's middle less the player's picture pixel,
    // floored. A walk may stop a little short of the cell's middle: within a pixel of it.
    const auto [px, py] = pictureAt(c.wx, c.wy);
    const int wantX = view.x + int(std::floor(float(view.w) / 2.0f - px)), wantY = view.y + int(std::floor(float(view.h) / 2.0f - py));
    const auto matches = [&](int originX, int originY, std::string* report) {
      int tried = 0, matched = 0;
      for (int y = view.y + ml::kRingEdge; y < view.y + view.h - ml::kRingEdge; ++y)
        for (int x = view.x + ml::kRingEdge; x < view.x + view.w - ml::kRingEdge; ++x) {
          if (std::hypot(x - midX, y - midY) < 27.0) continue;  // the arrow and the camera's cone
          const int tx = x - originX, ty = y - originY;
          if (tx < 0 || ty < 0 || tx >= mapgen::kMiniMapSide || ty >= mapgen::kMiniMapSide) continue;
          ++tried;
          const uint32_t want = mapgen::SampleMiniMapTexel(tx, ty);
          if (NearColour(shot.At(x, y), want, 6)) ++matched;
          else if (report && report->size() < 400)
            *report += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + std::to_string(shot.At(x, y)) + " for " +
                       std::to_string(want & 0xFFFFFF);
        }
      return tried > 0 ? double(matched) / double(tried) : 0.0;
    };
    double best = -1.0;
    int bestX = 0, bestY = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (const double share = matches(wantX + dx, wantY + dy, nullptr); share > best) best = share, bestX = wantX + dx, bestY = wantY + dy;
    std::string report;
    matches(bestX, bestY, &report);
    EXPECT_GE(best, 0.97) << "the picture at " << bestX << "," << bestY << " for " << wantX << "," << wantY << ":" << report;
    if (k == 0) {  // standing at the spawn point, exactly
      EXPECT_EQ(bestX, wantX);
      EXPECT_EQ(bestY, wantY);
    }
    offsets[k][0] = bestX, offsets[k][1] = bestY;
    if (k == 0) {
      // The ferryman's icon 500 units north of the spawn point: the sample's NPC green over the
      // picture (the camera's faint cone may lie over it), a green the picture's meadow never has.
      const int ferryY = midY - int(std::lround(500.0f / kUnitsPerPixel));
      EXPECT_GT(ShareOf(shot, midX - 1, ferryY - 1, midX + 1, ferryY + 1,
                        [](uint32_t p) {
                          const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
                          return g > r + 90 && g > b + 90;
                        }),
                0.0)
          << std::hex << shot.At(midX, ferryY);
    }
    if (k == 1) {
      // The team mate two cells south of the spawn point, under the arrow at the spawn, stands
      // apart after the walk: the sample's mate blue where his cell lies on the picture.
      const auto [mx, my] = pictureAt(float(sampleworld::kPosition / 104 * 104), float((sampleworld::kPosition / 104 - 2) * 104));
      const int mateX = bestX + int(std::floor(mx)), mateY = bestY + int(std::floor(my));
      EXPECT_GE(ShareOf(shot, mateX - 1, mateY - 1, mateX + 1, mateY + 1,
                        [](uint32_t p) { return NearColour(p, sampleminimap::kMateIcon, 12); }),
                0.8)
          << "the mate at " << mateX << "," << mateY << ": " << std::hex << shot.At(mateX, mateY);
      // The short walk's route has too few points to draw: no dot in the view.
      int dots = 0;
      for (int y = view.y + ml::kRingEdge; y < view.y + view.h - ml::kRingEdge; ++y)
        for (int x = view.x + ml::kRingEdge; x < view.x + view.w - ml::kRingEdge; ++x)
          dots += std::abs(x - midX) > 9 || std::abs(y - midY) > 9 ? isDot(shot.At(x, y)) : 0;
      EXPECT_EQ(dots, 0);
    }
    // The arrow's gold in the view's middle, over the ground the picture has there.
    EXPECT_GT(ShareOf(shot, midX - 1, midY - 1, midX + 1, midY + 1,
                      [](uint32_t p) { return NearColour(p, sampleminimap::kArrowFill, 24); }),
              0.0)
        << std::hex << shot.At(midX, midY);
  }
  // The walk moved the picture the other way by the walk's pixels (10 left, 6 down).
  EXPECT_NEAR(offsets[1][0] - offsets[0][0], -kClickDx, 1);
  EXPECT_NEAR(offsets[1][1] - offsets[0][1], -kClickDy, 1);
  // The long walk east: its move request carries at least 5 points, and a second into it the
  // mini-map shows the route's dots on the player's row, one every 8 picture pixels (the arrow
  // over those beneath it), and none off the row.
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  const size_t move = log.rfind("sample_server: move tick=");
  ASSERT_NE(move, std::string::npos) << log;
  unsigned tick = 0, count = 0;
  ASSERT_EQ(std::sscanf(log.c_str() + move, "sample_server: move tick=%u num=%u", &tick, &count), 2);
  EXPECT_GE(count, 5u) << log.substr(move, log.find('\n', move) - move);
  const Picture routed = ReadPng(shots / "minimap-route.png");
  std::set<int> columns;
  int offRow = 0;
  for (int y = view.y + ml::kRingEdge; y < view.y + view.h - ml::kRingEdge; ++y)
    for (int x = view.x + ml::kRingEdge; x < view.x + view.w - ml::kRingEdge; ++x) {
      if ((std::abs(x - midX) <= 9 && std::abs(y - midY) <= 9) || !isDot(routed.At(x, y))) continue;
      if (std::abs(y - midY) <= 3) columns.insert(x);
      else ++offRow;
    }
  EXPECT_EQ(offRow, 0);
  std::vector<double> dots;  // the middles of the runs of dot columns
  for (auto at = columns.begin(); at != columns.end();) {
    const int first = *at;
    int last = first;
    while (++at != columns.end() && *at == last + 1) last = *at;
    dots.push_back((first + last) / 2.0);
  }
  std::string shown;
  for (double d : dots) shown += " " + std::to_string(d - midX);
  ASSERT_GE(dots.size(), 3u) << "dots at" << shown;
  for (size_t i = 1; i < dots.size(); ++i) {
    const double gap = dots[i] - dots[i - 1];
    const long steps = std::lround(gap / 8.0);
    const bool acrossArrow = dots[i - 1] < midX && dots[i] > midX;
    EXPECT_NEAR(gap, 8.0 * double(steps), 1.0) << "dots at" << shown;
    EXPECT_TRUE(steps == 1 || (acrossArrow && steps >= 1 && steps <= 3)) << "dots at" << shown;
  }
  EXPECT_LE(dots.back() - dots.front(), kRouteDx + 1.0) << "dots at" << shown;
  // The route runs on from under the arrow: the first dot ahead lies within a step of its edge.
  const auto ahead = std::find_if(dots.begin(), dots.end(), [&](double d) { return d > midX; });
  ASSERT_NE(ahead, dots.end()) << "dots at" << shown;
  EXPECT_LE(*ahead - midX, 9.0 + 8.0 + 1.0) << "dots at" << shown;
}

// Every form and skin of the sample run (the layouts written by the build and those of the sample
// folder, the skins and every script of the sample) draws with the generated art: none names the
// old swatch images "Panels.*" (the sample no longer has them), the team form's swatch, the line
// and icon swatches of "ui/rows.tga", the solid swatches of "ui/common.tga" or its nine-colour test
// card "Common.Button". Only the test fixtures keep them.
TEST_F(ClientRunTest, NoSampleFormNamesTheSwatchFramesOrTheTestCard) {
  const char* banned[] = {"Panels.", "TeamSample.", "Common.Button", "Common.Load", "Common.Progress", "Rows."};
  // Where the text names the image (not as the end of a longer word: "SamplePanels.lua").
  const auto names = [](const std::string& text, const std::string& name) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
      if (at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) return true;
    return false;
  };
  size_t files = 0;
  for (const char* folder : {"UI/Layout", "UI/LookNFeel"}) {
    for (const auto& entry : fs::recursive_directory_iterator(sample_ / folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".fcf") continue;
      ++files;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (const char* name : banned) EXPECT_FALSE(names(text, name)) << entry.path() << " names " << name;
    }
  }
  EXPECT_GT(files, 60u);
  size_t scripts = 0;
  for (const auto& entry : fs::directory_iterator(Env("GE_SOURCE_DIR") + "/data/script")) {
    if (entry.path().extension() != ".lua") continue;
    ++scripts;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* name : banned) EXPECT_FALSE(names(text, name)) << entry.path() << " names " << name;
  }
  EXPECT_GT(scripts, 10u);
}

// The login screen as the GL backend draws it: the sample's login form at (312, 234), scale 1, a
// framed panel ("Frame.Panel" of ui/frame.tga: an outline, a light border, a nearly opaque centre)
// over the login background ("LoginBack.fcf": ui/login.tga stretched over the screen). Its buttons
// show the skin's normal button with its corners at their own size and its edges stretched; the
// account and password boxes the sunken field "Frame.Inset". Every colour is the generated texel
// blended over what lies beneath. The frames of the login tests are drawn once the failed
// connection has taken the loading bar away.
TEST_F(ClientRunTest, DrawsTheLoginScreenThroughTheGlBackend) {
  RunResult r;
  const std::vector<fs::path> frames = LoginFramesAfterTheConnection(root_ / "shots", 5, 1, r);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(frames.size(), 1u) << r.output;
  const Picture shot = ReadPng(frames[0]);
  ASSERT_EQ(shot.width, 1024u) << r.output;
  ASSERT_EQ(shot.height, 768u);

  using namespace sampleframe;
  const int formX = 312, formY = 234, formW = 400, formH = 300;
  // The panel's nearly opaque centre over the login background.
  const auto panelAt = [](int x, int y) { return Over(kPanelCentre, LoginBackAt(x, y)); };
  struct Probe {
    int x, y;
    uint32_t colour;
  };
  std::vector<Probe> probes;
  // The panel's corners and border at their own size, its centre between the boxes.
  auto panelTexel = [&](int x, int y, int u, int v) { probes.push_back({x, y, Over(ImageTexel(kPanel, u, v), LoginBackAt(x, y))}); };
  for (int i = 0; i < 4; ++i) {
    panelTexel(formX + i, formY + 7, i, 7);
    panelTexel(formX + formW - 1 - i, formY + formH - 8, 31 - i, 24);
    panelTexel(formX + 200, formY + i, 16, i);
  }
  panelTexel(formX, formY, 0, 0);  // outside the rounded corner
  probes.push_back({formX + 20, formY + 190, panelAt(formX + 20, formY + 190)});
  struct Box {
    const char* name;
    int x, y, w, h;
    const Image& image;
  };
  const Box boxes[] = {
      {"Login", formX + 80, formY + 220, 100, 36, kButtonNormal},
      {"Exit", formX + 220, formY + 220, 100, 36, kButtonNormal},
      {"Account", formX + 40, formY + 80, 320, 32, kInset},
      {"Password", formX + 40, formY + 124, 320, 32, kInset},
  };
  for (const Box& b : boxes) {
    // Corners texel for texel, the top and bottom edges in their stretched middle.
    const int right = b.x + b.w - 1, bottom = b.y + b.h - 1, iw = b.image.w, ih = b.image.h;
    for (int j = 0; j < b.image.edgeV; ++j) {
      for (int i = 0; i < b.image.edge; ++i) {
        probes.push_back({b.x + i, b.y + j, Over(ImageTexel(b.image, i, j), panelAt(b.x + i, b.y + j))});
        probes.push_back({right - i, bottom - j, Over(ImageTexel(b.image, iw - 1 - i, ih - 1 - j), panelAt(right - i, bottom - j))});
      }
      const int mx = b.x + b.w / 2 - 30;
      probes.push_back({mx, b.y + j, Over(ImageTexel(b.image, iw / 2, j), panelAt(mx, b.y + j))});
      probes.push_back({mx, bottom - j, Over(ImageTexel(b.image, iw / 2, ih - 1 - j), panelAt(mx, bottom - j))});
    }
    // Just outside: the panel.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {b.x - 1, b.y + b.h / 2}, {right + 1, bottom - b.h / 2}, {b.x + 10, b.y - 1}, {right - 10, bottom + 1}})
      probes.push_back({x, y, panelAt(x, y)});
  }
  for (const Probe& p : probes) {
    const uint32_t got = shot.At(p.x, p.y);
    for (int shift = 0; shift < 24; shift += 8)
      EXPECT_NEAR(int(got >> shift & 0xFF), int(p.colour >> shift & 0xFF), 3)
          << "at " << p.x << "," << p.y << ": " << std::hex << got << " for " << p.colour;
  }
  // Outside the form: the login background, its paper, ink washes and the near bank's black.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {4, 4}, {1019, 763}, {formX - 1, formY - 1}, {formX + 400, formY + 300}, {512, formY - 20}, {100, 400}}) {
    const uint32_t got = shot.At(x, y), want = LoginBackAt(x, y);
    for (int shift = 0; shift < 24; shift += 8)
      EXPECT_NEAR(int(got >> shift & 0xFF), int(want >> shift & 0xFF), 4) << "at " << x << "," << y << ": " << std::hex << got;
  }
}

// The login form's buttons ("CommonButton" of the skin: "Login" at (392, 454) and "Exit" at
// (532, 454), 100 x 36, over the panel's centre) while the sample server is stopped, so the login
// screen waits for its answer. The mouse move over "Exit" is posted in the frame that asks for the
// next frame's shot: that frame shows the hover image (the move reaches the interface before it is
// drawn); the left button held on it shows the pressed image. "Login" keeps its normal image.
TEST_F(ClientRunTest, ASkinnedButtonShowsItsHoverImageAtOnceAndItsPressedImageWhileHeld) {
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server));
  ASSERT_GT(server, 0);
  kill(server, SIGSTOP);
  const fs::path script = root_ / "buttons.run", shots = root_ / "shots";
  std::ofstream(script, std::ios::binary | std::ios::trunc)
      << "wait-procedure 0\nwait-window Exit\nwait-frames 20\nhover Exit\nshot hover\npress Exit\nshot pressed\n";
  script_ = "GE_RUN_SCRIPT='" + script.string() + "' ";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(180);
  kill(server, SIGCONT);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;

  using namespace sampleframe;
  constexpr int kTop = 454, kW = 100, kH = 36;
  struct Case {
    const char* shot;
    int x;
    const Image& image;
  };
  const Case cases[] = {{"hover", 532, kButtonHover}, {"pressed", 532, kButtonPush},
                        {"hover", 392, kButtonNormal}, {"pressed", 392, kButtonNormal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shot) + " at " + std::to_string(c.x));
    const Picture shot = ReadPng(shots / (std::string(c.shot) + ".png"));
    ASSERT_EQ(shot.width, 1024u);
    // The opaque texels of the corners (the cursor rests at the button's centre, away from them)
    // and of the top and bottom edges left of the text; the rounded corners' outer texels show the
    // loading picture beneath.
    const int iw = c.image.w, ih = c.image.h, right = c.x + kW - 1, bottom = kTop + kH - 1;
    std::vector<std::array<int, 3>> probes;
    auto probe = [&](int x, int y, int u, int v) {
      const uint32_t texel = ImageTexel(c.image, u, v);
      if (texel >> 24 == 0xFF) probes.push_back({x, y, int(texel & 0xFFFFFF)});
    };
    for (int j = 0; j < c.image.edgeV; ++j) {
      for (int i = 0; i < c.image.edge; ++i) {
        probe(c.x + i, kTop + j, i, j);
        probe(right - i, bottom - j, iw - 1 - i, ih - 1 - j);
      }
      probe(c.x + 20, kTop + j, iw / 2, j);
      probe(c.x + 20, bottom - j, iw / 2, ih - 1 - j);
    }
    ASSERT_GT(probes.size(), 30u);
    int wrong = 0;
    for (const auto& [x, y, colour] : probes) {
      const uint32_t got = shot.At(x, y), want = uint32_t(colour);
      bool near = true;
      for (int shift = 0; shift < 24; shift += 8)
        near = near && std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) <= 3;
      if (!near && ++wrong <= 4) ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << got << " for " << want;
    }
    EXPECT_EQ(wrong, 0) << "of " << probes.size() << " texels";
  }
}

// Translated programs are kept in the user's cache folder: a second GL run translates none and
// takes every one from there; an entry damaged between runs is refused and translated again.
TEST_F(ClientRunTest, ASecondGlRunTakesItsProgramsFromTheCache) {
  const fs::path cache = root_ / "cache";
  env_ = "GE_D3D9_DRAW=gl GE_D3D9_PROGRAM_CACHE= XDG_CACHE_HOME='" + cache.string() + "' ";
  // "D3D9: program cache: <translated> translated, <found> from the cache, <refused> entries refused"
  struct Counts {
    int translated = -1, found = -1, refused = -1;
  };
  auto counts = [](const std::string& out) {
    Counts c;
    const size_t at = out.find("D3D9: program cache: ");
    if (at != std::string::npos)
      std::sscanf(out.c_str() + at, "D3D9: program cache: %d translated, %d from the cache, %d entries refused",
                  &c.translated, &c.found, &c.refused);
    return c;
  };
  const RunResult first = Run(6);
  if (first.output.find("drawing backend unavailable") != std::string::npos) GTEST_SKIP() << "no OpenGL here";
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const Counts a = counts(first.output);
  ASSERT_GT(a.translated, 0) << first.output;
  EXPECT_EQ(a.found, 0);
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(cache / "ge-d3d9-programs")) entries.push_back(e.path());
  EXPECT_EQ(entries.size(), size_t(a.translated));

  const RunResult second = Run(6);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const Counts b = counts(second.output);
  EXPECT_EQ(b.translated, 0) << second.output;
  EXPECT_EQ(b.found, a.translated);
  EXPECT_EQ(b.refused, 0);
  EXPECT_EQ(second.output.find("program not translated"), std::string::npos) << second.output;

  // One entry's text changed: refused, translated again and written back whole.
  ASSERT_FALSE(entries.empty());
  std::string bytes;
  {
    std::ifstream in(entries[0], std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(bytes.size(), 2u);
  bytes[bytes.size() - 2] ^= 0x01;
  std::ofstream(entries[0], std::ios::binary | std::ios::trunc) << bytes;
  const RunResult third = Run(6);
  ASSERT_EQ(third.exitCode, 0) << third.output;
  const Counts c = counts(third.output);
  EXPECT_EQ(c.translated, 1) << third.output;
  EXPECT_EQ(c.refused, 1);
  EXPECT_EQ(c.found, a.translated - 1);
  const Counts d = counts(Run(6).output);
  EXPECT_EQ(d.translated, 0);
  EXPECT_EQ(d.found, a.translated);
}

// The showcase's model window at the login screen's top right ("Showcase.fcf": the form at
// (720, 24), "Spinner" at (180, 8), 88 x 66) plays the checker quad through the standard material:
// its centre, where the four middle squares meet whatever the turn, shows the written texture's
// colours (an emissive, unlit quad: the texels themselves, or their blend along a square's edge),
// and no object falls back to the error shader.
TEST_F(ClientRunTest, TheLoginShowcaseDrawsItsTexturedQuadThroughTheStandardMaterial) {
  RunResult r;
  const std::vector<fs::path> frames = LoginFramesAfterTheConnection(root_ / "shots", 15, 1, r);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(frames.size(), 1u) << r.output;
  const fs::path& frame = frames[0];
  EXPECT_EQ(r.output.find("Using Error Shader!"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("No shader found"), std::string::npos) << r.output;
  const Picture shot = ReadPng(frame);
  ASSERT_EQ(shot.width, 1024u) << r.output;
  ASSERT_EQ(shot.height, 768u);

  // The texture's two colours as the writer makes them: the first square light, the next dark.
  uint8_t light[4], dark[4];
  ShowcaseTexel(0, 0, light);
  ShowcaseTexel(8, 0, dark);
  ASSERT_NE(std::memcmp(light, dark, 3), 0);
  // A pixel is the texture's when it lies on the line between the two colours (filtering blends
  // them only along a square's edge), within rounding.
  auto onTexture = [&](uint32_t rgb) {
    const float p[3] = {float(rgb >> 16 & 0xFF), float(rgb >> 8 & 0xFF), float(rgb & 0xFF)};
    float along = 0.0f, length = 0.0f;
    for (int c = 0; c < 3; ++c) {
      along += (p[c] - dark[c]) * float(light[c] - dark[c]);
      length += float(light[c] - dark[c]) * float(light[c] - dark[c]);
    }
    const float t = std::min(1.0f, std::max(0.0f, along / length));
    for (int c = 0; c < 3; ++c)
      if (std::abs(p[c] - (dark[c] + t * float(light[c] - dark[c]))) > 4.0f) return false;
    return true;
  };
  const int centreX = 720 + 180 + 88 / 2, centreY = 24 + 8 + 66 / 2;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const uint32_t rgb = shot.At(centreX + dx, centreY + dy);
      EXPECT_TRUE(onTexture(rgb)) << "at " << centreX + dx << "," << centreY + dy << ": " << std::hex << rgb;
    }
  // Beyond the quad's reach (half a diagonal, 39 pixels) in the window's corner: the login background.
  const uint32_t corner = shot.At(720 + 180 + 1, 24 + 8 + 1), paper = LoginBackAt(720 + 180 + 1, 24 + 8 + 1);
  for (int shift = 0; shift < 24; shift += 8)
    EXPECT_NEAR(int(corner >> shift & 0xFF), int(paper >> shift & 0xFF), 4) << std::hex << corner;
}

// The canvas plate at the login screen's bottom left ("CanvasPlate.fcf": the form at (40, 600), 240 x 120,
// drawn once into its own canvas and shown from there every frame): its backdrop, the skin's even
// list line ("Frame.LineEven", flat below its top line) over its left half, the skin's nine-grid "Frame.ButtonNormal" at half alpha
// (frame at (40, 16), 160 x 64; its corners at their own size, its top edge stretched) over the
// backdrop and, beyond it, over the login background's black near bank, and its caption in
// the style's colour 0x40E0A0. A frame 120 frames later shows the same.
TEST_F(ClientRunTest, TheLoginCanvasPlateShowsItsFrameBlendedOverItsBackdropAndTheScreen) {
  RunResult r;
  const std::vector<fs::path> frames = LoginFramesAfterTheConnection(root_ / "shots", 20, 7, r);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(frames.size(), 7u) << r.output;
  const fs::path first = frames[0], later = frames[6];  // 120 frames apart
  EXPECT_EQ(r.output.find("no shader"), std::string::npos) << r.output;

  // The frame's alpha as the vertex colour packs it (0.5 x 255, truncated), over a colour.
  const double a = 127.0 / 255.0;
  auto over = [&](uint32_t colour, uint32_t under) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
      const double c = double(colour >> shift & 0xFF), u = double(under >> shift & 0xFF);
      out |= uint32_t(std::lround(c * a + u * (1.0 - a))) << shift;
    }
    return out;
  };
  auto near = [](uint32_t got, uint32_t want) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 2) return false;
    return true;
  };
  const uint32_t backdrop = sampleframe::kLineEvenCentre & 0xFFFFFF, black = 0;
  const auto texel = [](int x, int y) { return sampleframe::ImageTexel(sampleframe::kButtonNormal, x, y) & 0xFFFFFF; };
  const uint32_t caption = 0x40E0A0;
  const int formX = 40, formY = 600;
  struct Probe {
    const char* what;
    int x, y;  // in the form
    uint32_t colour;
  };
  const Probe probes[] = {
      {"backdrop", 20, 60, backdrop},
      {"frame corner over the backdrop", 42, 18, over(texel(2, 2), backdrop)},
      {"frame edge over the backdrop", 80, 18, over(texel(16, 2), backdrop)},
      {"frame edge over the screen", 160, 18, over(texel(16, 2), black)},
      {"frame corner over the screen", 197, 18, over(texel(29, 2), black)},
      {"empty canvas", 220, 10, black},
      {"outside the form", -10, 60, black},
  };
  for (const fs::path& frame : {first, later}) {
    SCOPED_TRACE(frame.filename().string());
    const Picture shot = ReadPng(frame);
    ASSERT_EQ(shot.width, 1024u) << r.output;
    ASSERT_EQ(shot.height, 768u);
    for (const Probe& p : probes) {
      const uint32_t got = shot.At(formX + p.x, formY + p.y);
      EXPECT_TRUE(near(got, p.colour)) << p.what << ": " << std::hex << got << " not " << p.colour;
    }
    // The caption's fully covered pixels carry its colour, inside its rectangle (the form's
    // (0, 88), 240 x 24) and nowhere else on the plate; over the empty right half its partly
    // covered pixels are that colour in proportion.
    int inside = 0, outside = 0, tinted = 0;
    for (int y = formY; y < formY + 120; ++y)
      for (int x = formX; x < formX + 240; ++x) {
        const uint32_t got = shot.At(x, y);
        const bool in = y >= formY + 88 && y < formY + 112;
        if (near(got, caption)) (in ? inside : outside) += 1;
        const double t = double(got >> 8 & 0xFF) / double(caption >> 8 & 0xFF);
        const uint32_t scaled = uint32_t(std::lround(t * double(caption >> 16))) << 16 |
                                uint32_t(std::lround(t * double(caption >> 8 & 0xFF))) << 8 |
                                uint32_t(std::lround(t * double(caption & 0xFF)));
        if (in && x >= formX + 120 && t > 0.25 && t <= 1.01 && near(got, scaled)) ++tinted;
      }
    EXPECT_GE(inside, 4);
    EXPECT_EQ(outside, 0);
    EXPECT_GE(tinted, 30);
  }
}

// The showcase's caption in the pixel font "Pixel" (bold DejaVu Sans drawn through GDI, 14 pixels
// a cell) in the style "PixelCaption" (FFFF40A0, from the top left): "PixelCaption" at (16, 364)
// of the form at (720, 24). Fully covered pixels show the colour itself; every pixel of its hue
// (the colour scaled by the coverage over the black clear colour) lies in the text's cell row.
TEST_F(ClientRunTest, TheLoginShowcaseCaptionDrawsInThePixelFont) {
  RunResult r;
  const std::vector<fs::path> frames = LoginFramesAfterTheConnection(root_ / "shots", 15, 1, r);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(frames.size(), 1u) << r.output;
  const fs::path& frame = frames[0];
  const Picture shot = ReadPng(frame);
  ASSERT_EQ(shot.width, 1024u) << r.output;
  ASSERT_EQ(shot.height, 768u);
  constexpr uint32_t kCaption = 0xFF40A0;
  const auto ofTheCaption = [](uint32_t rgb) {
    const int red = int(rgb >> 16 & 0xFF), green = int(rgb >> 8 & 0xFF), blue = int(rgb & 0xFF);
    return red >= 24 && std::abs(green * 255 - red * 0x40) <= 3 * 255 && std::abs(blue * 255 - red * 0xA0) <= 3 * 255;
  };
  const int left = 720 + 16, top = 24 + 364, width = 248, cell = 14;
  int full = 0, inside = 0, beside = 0;
  std::string firstBeside;
  for (int y = top - 30; y < top + cell + 30; ++y)
    for (int x = left - 20; x < left + width + 20; ++x) {
      const uint32_t rgb = shot.At(x, y);
      const bool inText = x >= left && x < left + width && y >= top && y < top + cell;
      if (inText) {
        full += rgb == kCaption;
        inside += ofTheCaption(rgb);
      } else if (ofTheCaption(rgb) && beside++ == 0) {
        firstBeside = std::to_string(x) + "," + std::to_string(y);
      }
    }
  EXPECT_GT(full, 40) << "stems at full coverage";
  EXPECT_GT(inside, full);
  EXPECT_EQ(beside, 0) << "first at " << firstBeside;
}

// The road of scripts/run.sh: the sample game server on the launch file's address, the client
// logging in to it and reaching the role selection, whose frames show the account's role standing
// on its career's character in the middle of the screen (group 1's camera looks at the home point)
// over the clear colour.
// The road of scripts/run.sh for a new account: the sample server's account starts empty, so the
// login leads to the creation; the sample run script (data/sample/NewRole.run) picks the mage,
// the female model and the second face, types a GBK name and creates the role; the selection
// lists it and its "btnEntryGame" enters the world. The server runs without the team's road (its
// trade, tower and follow request: TheDefaultRunScriptPlaysToItsLastLine plays them), so the test
// plays the sample run script without the steps that wait for them.
TEST_F(ClientRunTest, TheSampleServerLeadsTheClientToTheRoleSelection) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("600", pid, "0", ("--no-roles " + HeldSteps(true)).c_str()));
  {
    std::ifstream in(data_ / "NewRole.run", std::ios::binary);
    const std::string steps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t from = steps.find("# The mate's trade comes"), to = steps.find("key 78\n");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << steps;
    const std::string teamSteps = steps.substr(from, to - from);
    ASSERT_NE(teamSteps.find("wait-notice "), std::string::npos) << teamSteps;
    ASSERT_NE(teamSteps.find("click TeamMsg_BN_OK"), std::string::npos) << teamSteps;
    // The selection is also shot by name once its wait is over: a slow client may save no
    // numbered frame of it that the loading form leaves uncovered.
    std::string edited = steps.substr(0, from) + steps.substr(to);
    const std::string atEntry = "wait-window btnEntryGame\nwait 3\n";
    const size_t entry = edited.find(atEntry);
    ASSERT_NE(entry, std::string::npos) << edited;
    edited.insert(entry + atEntry.size(), "shot selection\n");
    const fs::path script = root_ / "new-role.run";
    std::ofstream(script, std::ios::binary | std::ios::trunc) << edited;
    script_ = "GE_RUN_SCRIPT='" + script.string() + "' ";
  }
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:3 ";
  auto frameCount = [&] {  // numbered frames only: the indexes below are into NumberedFrames
    std::error_code ec;
    size_t n = 0;
    for (auto it = fs::directory_iterator(shots, ec); !ec && it != fs::directory_iterator(); ++it)
      n += it->path().stem().string().rfind("frame_", 0) == 0;
    return n;
  };
  const auto near = [](uint32_t want) {
    return [want](uint32_t got) {
      for (int shift : {16, 8, 0})
        if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 2) return false;
      return true;
    };
  };
  // The mini-map's panel ("winMinmap.fcf" at (848, 16)) in the world frame's colour: its corner left
  // of the player's cell, below the map's view.
  const auto worldForms = [&](const Picture& p) {
    // The panel's strip under the mini-map's picture, above its to-do clock.
    const layoutmanifest::Rect view = minimaplayout::ViewOnScreen();
    return p.width == 1024 && ShareOf(p, view.x - 4, view.y + view.h, view.x + 16, view.y + view.h + 3, ShowsPanel) > 0.9;
  };
  // The NPC list form ("winNpcList.fcf" at (312, 160), 400 x 360): a strip below its tabs and
  // search line, clear of its children, in the world frame's colour, and its three rows (from y 192,
  // 20 high) in the skin's list lines at their right end (the NPC's greeting dialog, which opens
  // where the list stood, has neither).
  const auto listShown = [&](const Picture& p) {
    if (p.width != 1024 || ShareOf(p, 320, 425, 600, 470, ShowsPanel) <= 0.95) return false;
    for (int row = 0; row < 3; ++row) {
      const uint32_t pixel = p.At(690, 192 + 20 * row + 10);
      if (!near(sampleframe::kLineEvenCentre & 0xFFFFFF)(pixel) && !near(sampleframe::kLineOddCentre & 0xFFFFFF)(pixel))
        return false;
    }
    return true;
  };
  // The frame counts when each procedure switch was seen (0: not yet); then the NPC list: the
  // frames while it shows, the walk it starts and the talk request on arrival.
  size_t atCreation = 0, atSelection = 0, atWorld = 0, scanned = 0, atWalk = 0;
  bool worldShown = false;
  // The login waits in the queue (the server's held step) until a frame shows the queue form in
  // front of the loading bar, however slow the client: its line in the queue's colour (the style
  // "QueueText", FFE040) at full coverage in its label ("winSeverSelcet.fcf": the form at
  // (312, 560), the label at (20, 16), 360 x 32).
  const auto queueColour = [](uint32_t got) {
    for (const auto& [shift, want] : {std::pair{16, 0xFF}, std::pair{8, 0xE0}, std::pair{0, 0x40}})
      if (std::abs(int(got >> shift & 0xFF) - want) > 2) return false;
    return true;
  };
  const auto queueShown = [&](const Picture& frame) {
    return frame.width == 1024 && ShareOf(frame, 332, 576, 691, 607, queueColour) * 360 * 32 >= 4;
  };
  std::atomic<bool> done{false};
  std::thread queueWatch([&] {
    size_t looked = 0;
    while (!done) {
      usleep(100000);
      const auto numbered = NumberedFrames(shots);
      for (; looked + 1 < numbered.size(); ++looked) {
        if (!queueShown(ReadPng(numbered[looked].second))) continue;
        ServerStep("login");
        return;
      }
    }
  });
  std::vector<fs::path> listFrames;
  const fs::path serverLog = root_ / "server.log";
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("drawing backend unavailable") != std::string::npos) return true;
    if (atCreation == 0 && out.find("ProcedureChanged 2") != std::string::npos) atCreation = frameCount() + 1;
    if (atSelection == 0 && out.find("ProcedureChanged 1") != std::string::npos) atSelection = frameCount() + 1;
    if (atWorld == 0 && out.find("ProcedureChanged 3") != std::string::npos) scanned = atWorld = frameCount() + 1;
    if (atWorld == 0) return false;
    const auto numbered = NumberedFrames(shots);
    for (; scanned + 1 < numbered.size(); ++scanned) {
      const Picture p = ReadPng(numbered[scanned].second);
      worldShown = worldShown || worldForms(p);
      if (listShown(p)) listFrames.push_back(numbered[scanned].second);
    }
    const size_t autoMove = out.find("click AutoMove");
    if (autoMove == std::string::npos || out.find("FireEvent MainPlayerMove", autoMove) == std::string::npos) return false;
    if (atWalk == 0) atWalk = numbered.size() + 1;
    std::ifstream log(serverLog);
    const std::string served((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    return worldShown && served.find("sample_server: npc talk") != std::string::npos && numbered.size() > atWalk + 2;
  }, 300);  // the whole road, creation to the talk
  done = true;
  queueWatch.join();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream log(root_ / "server.log");
  const std::string served((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The sample server reports the queue twice before its answer; the connection hands on the
  // newest report it holds at a frame's pump, so the last one is always seen.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 0", "FireEvent AxLoginQueueInfo", "AxLoginQueueInfo 3 0 60",
                                 "ProcedureChanged 2", "ProcedureChanged 1", "ProcedureChanged 3"}))
      << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("waited over 60 s"), std::string::npos) << r.output;
  EXPECT_NE(served.find("message 40 "), std::string::npos) << served;
  EXPECT_NE(served.find("message 2272 "), std::string::npos) << served;  // the maps' readiness
  // The create request carries the typed name's GBK bytes ("\xC4\xAB\xCE\xC4"), the mage (3), the
  // female model and the second face; then the role is entered (100, 133).
  EXPECT_TRUE(InOrder(served, {"message 60 received", "create name=c4abcec4 career=3 gender=1 face=1 head=0",
                               "message 100 received", "message 133 received", "the role enters the world"}))
      << served;
  ASSERT_GT(atCreation, 0u);
  ASSERT_GT(atSelection, atCreation);
  ASSERT_GT(atWorld, atSelection);
  EXPECT_TRUE(worldShown) << "the main layer's forms in a world frame";
  const auto numbered = NumberedFrames(shots);
  ASSERT_GE(numbered.size(), atWorld);
  // A creation frame shows the career description frame "JobInfo" slid in to its place (16, 96),
  // 280 x 400, in the select frame's colour, while the screen's corner shows the scene's sky (not
  // the loading form).
  // Once the female model is chosen, the portrait "XiangXiSheZhi_TouXiang" (at (108, 16) of the
  // appearance frame at (728, 96), 64 x 64) shows her first portrait from "GetPlayerHeadIcon": the
  // generated bust texel for pixel.
  const auto portraitShare = [](const Picture& p) {
    constexpr int kX = 728 + 108, kY = 96 + 16;
    int same = 0;
    for (int y = 0; y < sampleportraits::kSide; ++y)
      for (int x = 0; x < sampleportraits::kSide; ++x) {
        const uint32_t want = sampleportraits::PortraitTexel(1, 0, x, y), got = p.At(kX + x, kY + y);
        bool near = true;
        for (int shift : {16, 8, 0}) near = near && std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) <= 4;
        same += near ? 1 : 0;
      }
    return double(same) / (sampleportraits::kSide * sampleportraits::kSide);
  };
  int creationFrames = 0, portraitFrames = 0;
  for (size_t i = atCreation; i + 1 < atSelection && i < numbered.size(); ++i) {
    const Picture p = ReadPng(numbered[i].second);
    if (p.width != 1024 || ShowsLoadingForm(p) || !IsMeadowDome(p.At(1023, 0))) continue;
    if (ShareOf(p, 20, 230, 290, 490, ShowsPanel) > 0.95) ++creationFrames;
    if (portraitShare(p) > 0.95) ++portraitFrames;
  }
  EXPECT_GE(creationFrames, 1);
  EXPECT_GE(portraitFrames, 1);
  // While the login waits, the queue form stands in front of the loading bar: a login frame holds
  // the queue line's colour.
  int queueFrames = 0;
  for (const auto& [n, path] : NumberedFrames(shots)) queueFrames += queueShown(ReadPng(path)) ? 1 : 0;
  EXPECT_GE(queueFrames, 1);
  // The selection frame the script shot after its wait, else the newest numbered one of the
  // selection that the loading form does not cover.
  fs::path newest = shots / "selection.png";
  if (!fs::exists(newest) || ShowsLoadingForm(ReadPng(newest))) {
    newest.clear();
    for (size_t i = atSelection; i + 1 < atWorld && i < numbered.size(); ++i)
      if (!ShowsLoadingForm(ReadPng(numbered[i].second))) newest = numbered[i].second;
  }
  ASSERT_FALSE(newest.empty()) << "a selection frame";
  const Picture shot = ReadPng(newest);
  ASSERT_EQ(shot.width, 1024u) << newest;
  ASSERT_EQ(shot.height, 768u);
  EXPECT_NE(shot.At(512, 384), 0u) << "the role at the home point";
  // Above the hills behind the role the scene's own sky dome, above its horizon (its logic files
  // give it the meadow's sun and fog); below it the scene's grass, before the role and on the hills.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1023, 0}})
    EXPECT_TRUE(IsMeadowDome(shot.At(x, y)) && !IsMeadowSky(shot.At(x, y))) << "sky at " << x << "," << y << ": " << std::hex << shot.At(x, y);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 767}, {1023, 767}, {100, 700}, {600, 700}})
    EXPECT_TRUE(IsGrass(shot.At(x, y))) << "grass at " << x << "," << y << ": " << std::hex << shot.At(x, y);
  // The role list ("winSelectCharacter.fcf": the form at (664, 104), its list at (12, 64), rows 44
  // high, text cells from (48, 2) to (316, 42) of a row) shows the one new role in the style
  // "V5_Glob_TextLabel_Left" (F0E8D0): glyph pixels at full coverage carry the colour itself (a
  // few: "Lv" and the level at least); the rows below it are empty.
  const uint32_t light = 0xF0E8D0, grey = 0x808080;
  const int listX = 664 + 12, listY = 104 + 64;
  for (int row = 0; row < 5; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const int top = listY + 44 * row;
    const double cells = 269.0 * 41.0;
    const double lightPixels = cells * ShareOf(shot, listX + 48, top + 2, listX + 316, top + 42, near(light));
    const double greyPixels = cells * ShareOf(shot, listX + 48, top + 2, listX + 316, top + 42, near(grey));
    if (row == 0) {
      EXPECT_GE(std::lround(lightPixels), 4) << newest;
    } else {
      EXPECT_EQ(std::lround(lightPixels), 0) << newest;
    }
    EXPECT_EQ(std::lround(greyPixels), 0) << newest;
  }

  // In the world the player pressed N: the list showed the map's three entries in table order (the
  // shop, the ferryman, the monster), their names in light glyphs (the list's white text, blended at
  // its edges) over the dark rows of "NpcListView" (at (12, 32) of the form, rows 20 high, the name
  // column 160 wide); the ferryman's row was
  // picked and "AutoMove" set the player off to him: the list hid, and arriving the talk request
  // went to the sample server (2108).
  EXPECT_TRUE(InOrder(r.output, {"NpcList key N", "click NpcListView", "click AutoMove", "FireEvent MainPlayerMove"}))
      << r.output;
  ASSERT_FALSE(listFrames.empty()) << "a frame with the NPC list";
  const Picture list = ReadPng(listFrames.back());
  for (int row = 0; row < 3; ++row) {
    const int top = 160 + 32 + 20 * row;
    const auto light = [](uint32_t p) { return (p >> 16 & 0xFF) >= 0xC0 && (p >> 8 & 0xFF) >= 0xC0 && (p & 0xFF) >= 0xC0; };
    const double glyphs = 160.0 * 20.0 * ShareOf(list, 324, top, 483, top + 19, light);
    EXPECT_GE(std::lround(glyphs), 20) << "row " << row << " in " << listFrames.back();
  }
  const auto after = NumberedFrames(shots);
  ASSERT_GT(after.size(), atWalk + 1);
  EXPECT_FALSE(listShown(ReadPng(after[after.size() - 2].second))) << "the list hides once the walk starts";
  EXPECT_TRUE(InOrder(served, {"the role enters the world", "message 2108 received", "sample_server: npc talk"})) << served;
}


// The whole road of scripts/run.sh: login, the role selection and, 2 s later, the sample world with
// the main player standing at its spawn point. The world camera looks at the main player, so its
// body covers the middle of the screen; its stance plays, so frames a quarter of a second apart
// differ, and only around the middle.
TEST_F(ClientRunTest, TheSampleServerLeadsTheClientIntoTheWorld) {
  // Two frames of one looping stance may catch it in one pose (a slow machine draws them at any
  // distance in time): the run goes on until some settled frame in the world (the third after the
  // switch or later) differs from the newest.
  constexpr size_t kSettled = 2;
  const auto differing = [&](const std::vector<fs::path>& world) -> std::optional<size_t> {
    if (world.size() < kSettled + 2) return std::nullopt;
    const Picture newest = ReadPng(world.back());
    for (size_t i = kSettled; i + 1 < world.size(); ++i) {
      const Picture earlier = ReadPng(world[i]);
      if (earlier.width == newest.width && earlier.height == newest.height && earlier.rgb != newest.rgb) return i;
    }
    return std::nullopt;
  };
  std::vector<fs::path> list;
  size_t worldFirst = 0;
  // The second title is the last of the world's messages this run waits for.
  const std::string gained = U8(u8"[Script] 100 AxUIShowGameInfo 1 可在人物面板中佩戴称号墨川游侠");
  // The NPC does not cast at the player here: on a slow machine its cast's beam and rays fall within
  // the settled frames, outside every box below.
  const RunResult r = RunIntoTheWorld(
      3, list, &worldFirst, [&](const std::vector<fs::path>& world) { return differing(world).has_value(); },
      gained.c_str(), 10, "", "--no-cast");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 0", "ProcedureChanged 1", "ProcedureChanged 3"})) << r.output;
  // The scene entry tells the scripts of the map after the world became current.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "FireEvent EnterMap"})) << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  ASSERT_GE(list.size(), worldFirst + kSettled + 2);
  // The settled frames in the world: each shows the body in the middle and the sky above the
  // western ridge, and differs from the newest only inside the body's box (or the sample NPC's, or
  // the turning weather vane's, or the team mate's, or the notice board's, or the house's lantern's
  // or the flip-book marker's, or the rising sparks', or the ferryman's walking double's, or his
  // bubble's).
  const std::vector<fs::path> world(list.begin() + std::ptrdiff_t(worldFirst + kSettled), list.end());
  const Picture b = ReadPng(world.back());
  ASSERT_EQ(b.width, 1024u);
  ASSERT_EQ(b.height, 768u);
  // The body: its chest at the look-at point in the middle, its bound well inside this box.
  const int left = 412, right = 612, top = 234, bottom = 534;
  // The vane's arrow turns around its pole, half way along the ridge (house.nif's "Vane").
  const ScreenPoint vane = ProjectHousePoint(-150.0f, 0.0f, 460.0f + 70.0f);
  // The lantern's glass beside the door changes its alpha and the marker board on the way to the
  // house flips its textures: their projected corners, with 14 pixels of room (the projection
  // misses by a few).
  const auto boxOf = [](std::initializer_list<ScreenPoint> corners) {
    std::array<int, 4> box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const ScreenPoint& c : corners) {
      box[0] = std::min(box[0], c.x - 14), box[1] = std::min(box[1], c.y - 14);
      box[2] = std::max(box[2], c.x + 14), box[3] = std::max(box[3], c.y + 14);
    }
    return box;
  };
  const float lanternY = -kHouseHalfWidth - 6.0f;
  const std::array<int, 4> lanternBox = boxOf(
      {ProjectHousePoint(kLanternLeft, lanternY, kLanternBottom), ProjectHousePoint(kLanternRight, lanternY, kLanternTop)});
  const float markerX = mapgen::kSampleMarker[0], markerY = mapgen::kSampleMarker[1];
  const float markerGround = mapgen::SampleWorldHeight(markerX, markerY) - 5.0f;
  const std::array<int, 4> markerBox =
      boxOf({ProjectFromSpawn(markerX, markerY - kMarkerHalfWidth, markerGround + kMarkerBottom),
             ProjectFromSpawn(markerX, markerY + kMarkerHalfWidth, markerGround + kMarkerTop)});
  const auto inBox = [](const std::array<int, 4>& box, int x, int y) {
    return x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
  };
  // The team mate stands two cells to the left and plays its stance too: its feet and head.
  const float mx = mapgen::kSampleSpawn[0], my = mapgen::kSampleSpawn[1] - 208.0f;
  const ScreenPoint mateFeet = ProjectFromSpawn(mx, my, mapgen::SampleWorldHeight(mx, my));
  const ScreenPoint mateHead = ProjectFromSpawn(mx, my, mapgen::SampleWorldHeight(mx, my) + kHumanoidHeight);
  // The sparks before the house rise from their place out of sight: the column above it, as wide
  // as the fountain beside them spreads (its fastest sideways over a parent's and a child's life).
  const float sparksX = mapgen::kSampleSparks[0], sparksY = mapgen::kSampleSparks[1];
  const float sparksGround = mapgen::SampleWorldHeight(sparksX, sparksY);
  const ScreenPoint sparksBase = ProjectFromSpawn(sparksX, sparksY, sparksGround);
  std::array<int, 4> sparksBox{sparksBase.x - 80, 0, sparksBase.x + 80, sparksBase.y + 30};
  const float spread = (kFountainSpeed + kFountainSpeedVar) * std::sin(0.5f) * (kFountainLife + kFountainChildLife);
  for (int corner = 0; corner < 8; ++corner) {
    const ScreenPoint at = ProjectFromSpawn(sparksX + (corner & 1 ? spread : -spread),
                                            sparksY + (corner & 2 ? spread : -spread),
                                            sparksGround + (corner & 4 ? FountainApex() + 20.0f : -40.0f));
    sparksBox[0] = std::min(sparksBox[0], at.x - 10), sparksBox[2] = std::max(sparksBox[2], at.x + 10);
    sparksBox[3] = std::max(sparksBox[3], at.y + 10);
  }
  // The ferryman's double walks up the path from its start to its goal, feet to head.
  const auto standing = [](const float* at) {
    const float ground = mapgen::SampleWorldHeight(at[0], at[1]);
    return std::pair{ProjectFromSpawn(at[0], at[1], ground), ProjectFromSpawn(at[0], at[1], ground + kHumanoidHeight)};
  };
  const auto [doubleStartFeet, doubleStartHead] = standing(mapgen::kSampleDoubleStart);
  const auto [doubleGoalFeet, doubleGoalHead] = standing(mapgen::kSampleDoubleGoal);
  std::array<int, 4> doubleBox = boxOf({doubleStartFeet, doubleStartHead, doubleGoalFeet, doubleGoalHead});
  doubleBox[0] -= 40, doubleBox[2] += 40, doubleBox[1] -= 20, doubleBox[3] += 20;
  // The NPC's feet and head, 1.5 times the body's size (about 60 pixels either side of its feet
  // at its own size, with arms and shadow).
  const ScreenPoint npcFeet = ProjectSampleNpcPoint(0.0f), npcHead = ProjectSampleNpcPoint(kHumanoidHeight);
  const int npcHalfWidth = int(std::lround(60.0f * kSampleNpcScale));
  // The scripts' arrow tip (160 x 48) fades in left of the NPC once it is in view: on a loaded
  // machine that falls within these frames.
  const ScreenPoint tipAim = ProjectSampleNpcPoint(170.0f / kSampleNpcScale);
  const worldlayouts::Layout& tip = worldlayouts::kHelpTipStyles[1];
  const int tipLeft = tipAim.x - 40 - tip.w, tipTop = tipAim.y - tip.h / 2;
  // The scripts' notice comes and fades every four seconds on the board's lanes, centred.
  const int lineHeight = DefaultFontLineHeight();
  ASSERT_GT(lineHeight, 0) << "the interface font";
  const int boardBottom = LaneTwoNoticeRows(lineHeight).second + 2 * lineHeight;
  size_t changed = 0, outside = 0;
  int outsideBox[4] = {1024, 768, -1, -1};
  for (const fs::path& frame : world) {
    SCOPED_TRACE(frame.filename().string());
    const Picture a = ReadPng(frame);
    ASSERT_EQ(a.width, 1024u);
    ASSERT_EQ(a.height, 768u);
    EXPECT_FALSE(IsGrass(a.At(512, 384))) << "the main player at the spawn point";
    EXPECT_GT(ShareOf(a, 0, 0, 1023, 11, IsMeadowSky), 0.2) << "the sky along the top";
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) {
        if (a.At(x, y) == b.At(x, y)) continue;
        ++changed;
        const bool inBody = x >= left && x <= right && y >= top && y <= bottom;
        // The sample NPC fades in to the right (its name above its head; its feet and shadow reach
        // past the feet); the house's weather vane turns on its ridge.
        const bool inNpc = std::abs(x - npcFeet.x) <= npcHalfWidth && y >= npcHead.y - 40 && y <= npcFeet.y + 25;
        const bool inVane = std::abs(x - vane.x) <= 70 && std::abs(y - vane.y) <= 70;
        // The mate and his companion beside him, with their shadows as they fade in, and his plate
        // (its family line comes with the family record, a line above the name).
        const bool inMate = std::abs(x - mateFeet.x) <= 60 && y >= mateHead.y - 50 && y <= mateFeet.y + 30;
        const bool inBoard = std::abs(x - 512) <= 250 && y >= 120 && y <= boardBottom;
        // The new-spell strip's centre turns once the server taught its spell.
        const bool inStrip = x >= skilllayout::kStripX && x < skilllayout::kStripX + skilllayout::kStripW &&
                             y >= skilllayout::kStripY && y < skilllayout::kStripY + skilllayout::kStripH;
        // The scripts' sample slots: a cool-down sweeping and a looping frame animation.
        const layoutmanifest::Rect slots = sampleslotslayout::kFormRect;
        const bool inSlots = x >= slots.x && x < slots.x + slots.w && y >= slots.y && y < slots.y + slots.h;
        // The projection may round either way: two pixels of room around the tip.
        const bool inTip = x >= tipLeft - 2 && x < tipLeft + tip.w + 2 && y >= tipTop - 2 && y < tipTop + tip.h + 2;
        const bool inLantern = inBox(lanternBox, x, y), inMarker = inBox(markerBox, x, y);
        const bool inSparks = inBox(sparksBox, x, y), inDouble = inBox(doubleBox, x, y);
        // The ferryman hails the player in a bubble over his head from 20 s into the world on.
        const bool inBubble = std::abs(x - npcHead.x) <= 160 && y >= npcHead.y - 130 && y <= npcHead.y;
        // The mini-map's passport button flashes: the account has no secondary password.
        const layoutmanifest::Rect pass = minimaplayout::kPassportRect;
        const int passX = minimaplayout::kFormRect.x + minimaplayout::kTitleRect.x + pass.x;
        const int passY = minimaplayout::kFormRect.y + minimaplayout::kTitleRect.y + pass.y;
        const bool inPassport = x >= passX - 1 && x <= passX + pass.w && y >= passY - 1 && y <= passY + pass.h;
        // The mini-map's to-do clock turns with the minute.
        const layoutmanifest::Rect todo = minimaplayout::kToDoTimeRect;
        const int todoX = minimaplayout::kFormRect.x + minimaplayout::kFoldRect.x + todo.x;
        const int todoY = minimaplayout::kFormRect.y + minimaplayout::kFoldRect.y + todo.y;
        const bool inToDoClock = x >= todoX && x < todoX + todo.w && y >= todoY && y < todoY + todo.h;
        // The met achievements' popups at the left come when the server's answers arrive, which on
        // a slow machine is inside these frames.
        namespace acl = achievementcompletelayout;
        const bool inPopups = x >= acl::kFormX && x < acl::kFormX + acl::kFormW && y >= acl::kFormY &&
                              y < acl::kFormY + (acl::kPopups - 1) * acl::kStep + acl::kFormH;
        if (!inBody && !inNpc && !inVane && !inMate && !inBoard && !inStrip && !inSlots && !inTip && !inLantern &&
            !inMarker && !inSparks && !inDouble && !inBubble && !inPassport && !inToDoClock && !inPopups) {
          ++outside;
          outsideBox[0] = std::min(outsideBox[0], x), outsideBox[1] = std::min(outsideBox[1], y);
          outsideBox[2] = std::max(outsideBox[2], x), outsideBox[3] = std::max(outsideBox[3], y);
        }
      }
  }
  EXPECT_GT(changed, 0u) << "the stance plays";
  EXPECT_EQ(outside, 0u) << "changed within x " << outsideBox[0] << ".." << outsideBox[2] << ", y " << outsideBox[1]
                         << ".." << outsideBox[3];
  // The sample team follows the world's entry: the scripts see its two members arrive, and the
  // server gets the detail requests of the team's members.
  EXPECT_NE(r.output.find("TeammateNumChange(0, 2)"), std::string::npos) << r.output;
  std::ifstream serverLog(root_ / "server.log");
  const std::string served((std::istreambuf_iterator<char>(serverLog)), std::istreambuf_iterator<char>());
  EXPECT_NE(served.find("the team is sent"), std::string::npos) << served;
  EXPECT_NE(served.find("message 2088 received"), std::string::npos) << served;
  // The friend list names the mate online: the background query asks for his details, and their
  // answer reaches the scripts; the title data comes with one title, and the second one acquired
  // is announced by both texts with its name.
  EXPECT_TRUE(InOrder(served, {"the friend list and the title data are sent", "details asked (4673): kind 2 id 281474976711766 (the mate)",
                               "the details are answered (4671)"}))
      << served;
  EXPECT_NE(r.output.find("[Script] 100 AxRelationUpdateFriendInfo "), std::string::npos) << r.output;
  // The scripts inspect that friend: the server's answer (2089) fills the inspected profile, with
  // the 20 equipment places, besides reaching the team.
  EXPECT_NE(r.output.find(U8(u8"[Script] 100 OtherPlayerInfoReady 同伴 level 1 hp 120 equips 20")), std::string::npos)
      << r.output;
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 AxUIShowGameInfo 3 你获得了新称号：墨川游侠"), gained})) << r.output;
  // The sample failure text's designer tag arrives as a superlink.
  EXPECT_NE(r.output.find(U8(u8"AxUIShowGameInfo 3 <superlink|type=9|text=外观|data=1001>设置失败")), std::string::npos)
      << r.output;
}

// The role's settings block (141) arrives with the world: the skill panel loads its bar from it and,
// the block being the role's first, uploads the bar (153) once, 3 s later. The bar's slots (30 x 30
// at x 48 + 31 i, y 729) draw their entries' icons (SampleIcons.h, found by their shapes' colour in
// the slots' middles): the learned spell (red star) in colour, the untaught spell (green disc) and
// the goods the bag does not hold (blue tile) in the icons' grey form, the goods without a count.
// The server answers the upload by teaching the fourth slot's spell (yellow octagon): it turns to
// colour under the half-clear white learn effect, and a second spell whose learn record keeps it
// off the bar (violet shield) shows in the new-spell strip's first
// place, centred over the strip's background. Clicking the lock box locks the bar and shows the
// lock hint with its text.
// With the bar, the player's bag: B opens it on its item page over the sample role's items, and its
// arrange button sends the merge of the three partial stacks and, once the server confirmed it,
// the order. A click on the first slot casts its spell: the server starts the cast with 1.5 s of
// cast time and the cast bar fills with its blue image from the left over its dark background,
// then shows green when the server ends the cast (held until a frame showed the bar filling) and
// fades out. The run script shoots every frame from the click until the bar has gone.
TEST_F(ClientRunTest, TheSkillBarComesWithTheSettingsBlockAndIsUploadedOnce) {
  // The welcome box, which comes after the HUD, is answered first. Then U hides the interface and
  // shows it again, and N, pressed while the bar's form holds the keyboard (its lock box was
  // clicked last), opens the NPC list and, pressed again, closes it: the scripts pick the ferryman
  // and walk to him.
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 1.5\n"
                "click Skill000\nshot-shown IntonateBar\nwait 0.5\nkey 66\nwait-window GoodsForm\nwait 2\n"
                "click MainBag_BN_OpenArrangeBag\nclick LockSkillCheckBox\nwait 0.2\nlog-windows\n"
                "wait 1\nkey 85\nwait 2\nkey 85\nwait 1\n"
                "key 78\nwait-window NpcListView\nwait 1\nkey 78\nwait 1\n";
  // A main-layer form in its frame colour at its bottom left: shown, gone while the interface is
  // hidden, shown again.
  const worldlayouts::Layout& form = worldlayouts::kShown[0];
  const auto formShown = [&](const Picture& shot) {
    const int x = form.x + 8, y = form.y + form.h - 8;
    return ShareOf(shot, x - 2, y - 2, x + 2, y + 2, ShowsPanel) == 1.0;
  };
  int interfaceStage = 0;  // 0 not seen, 1 shown, 2 hidden after that, 3 shown again
  size_t interfaceScanned = 0;
  const fs::path serverLog = root_ / "server.log";
  const auto served = [&] {
    std::ifstream in(serverLog);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const auto grey = [](uint32_t r, uint32_t g, uint32_t b) {
    const uint32_t y = (38 * r + 75 * g + 15 * b) >> 7;
    return y << 16 | y << 8 | y;
  };
  // The learn effect: the skin's faint veil over the middle of the yellow icon.
  const auto blend = [](uint32_t under, uint32_t over, uint32_t alpha) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
      out |= ((under >> shift & 0xFF) * (255 - alpha) + (over >> shift & 0xFF) * alpha + 127) / 255 << shift;
    return out;
  };
  // The goods stand in the bag now (24 of them): their icon in colour.
  using sampleicons::kAttack, sampleicons::kWind, sampleicons::kGoods, sampleicons::kThunder, sampleicons::kShield;
  const auto rgb = [](const sampleicons::Icon& icon) { return icon.colour & 0xFFFFFFu; };
  const uint32_t expected[4] = {rgb(kAttack), grey(rgb(kWind) >> 16, rgb(kWind) >> 8 & 0xFF, rgb(kWind) & 0xFF), rgb(kGoods),
                                blend(rgb(kThunder), sampleframe::kLearnVeil & 0xFFFFFFu, sampleframe::kLearnVeil >> 24)};
  const auto near = [](uint32_t want) {
    return [want](uint32_t p) {
      for (int shift : {16, 8, 0})
        if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 12) return false;
      return true;
    };
  };
  // The share of the slot's inner part (away from its edges, where filtering blends) near `want`.
  const auto slotShare = [&](const Picture& shot, int slot, uint32_t want) {
    namespace sl = skilllayout;
    const int x = sl::kFormX + sl::kSlotX + sl::kSlotStep * slot, y = sl::kFormY + sl::kFirstRowY + sl::kSlotY;
    return ShareOf(shot, x + 7, y + 7, x + 22, y + 22, near(want));
  };
  // The strip's one entry stands centred on the background: its left edge half a slot left of the
  // background's middle, its container inset in it.
  const auto stripShare = [&](const Picture& shot) {
    namespace sl = skilllayout;
    const int x = sl::kStripX + sl::kStripW / 2 - sl::kEntryW / 2 + sl::kEntryInset;
    const int y = sl::kStripY + sl::kStripBgY + sl::kEntryInset;
    const int size = sl::kEntryW - 2 * sl::kEntryInset;
    return ShareOf(shot, x + 7, y + 7, x + size - 7, y + size - 7, near(rgb(kShield)));
  };
  // The bag's form keeps its bottom edge and takes the height of its 40 open places (5 rows) and
  // of the reference rect; its first slot shows the first stack's icon, its silver the amount in
  // the bag's money style.
  const int bagTop = baglayout::kFormY + baglayout::kFormH - (5 * baglayout::kRowHeight + baglayout::kExtraHeight);
  const int slotX = baglayout::kFormX + baglayout::kPageX, slotY = bagTop + baglayout::kPageY;
  const auto bagSlotShare = [&](const Picture& shot) {
    return ShareOf(shot, slotX + 6, slotY + 6, slotX + baglayout::kSlotSize - 12, slotY + baglayout::kSlotSize - 12,
                   near(rgb(kGoods)));
  };
  const baglayout::Control& silver = baglayout::Controls()[20]  /* MainBag_Money_Silver */;
  const auto moneyShare = [&](const Picture& shot) {
    const int x = baglayout::kFormX + silver.rect.x, y = bagTop + silver.rect.y;
    return ShareOf(shot, x, y, x + silver.rect.w, y + silver.rect.h, near(0xFFD040u));
  };
  // The taught spell's learn effect and the strip's entry last until the strip moves its spell onto
  // the bar (60 s): a slowed client may open the bag only after that, so they are looked for in
  // every frame, the bag in the newest.
  bool sawLateSpell = false, sawStrip = false;
  // The cast bar (the skin's cast images): the width of its blue part when that fills it from the
  // left over the dark back's centre (a column of filtering at the edge), -1 otherwise; green all
  // over when done. The fills' colours are their gradients' rows stretched over the bar's height.
  namespace sf = sampleframe;
  const auto castRow = [](const sf::Image& img, int row) {
    return sf::Stretched(img, skilllayout::kCastW, skilllayout::kCastH, skilllayout::kCastW / 2, row) & 0xFFFFFFu;
  };
  const auto castFill = [&](const Picture& shot, int y) {
    const int x0 = skilllayout::kCastX, w = skilllayout::kCastW;
    const uint32_t fill = castRow(sf::kCastBlue, y - skilllayout::kCastY);
    int blue = 0;
    while (blue < w && near(fill)(shot.At(x0 + blue, y))) ++blue;
    for (int x = blue + 2; x < w - sf::kCastBack.edge; ++x)
      if (!near(sf::kCastBackCentre & 0xFFFFFFu)(shot.At(x0 + x, y))) return -1;
    return blue;
  };
  const auto castShare = [&](const Picture& shot, const sf::Image& img) {
    const int x = skilllayout::kCastX, y = skilllayout::kCastY;
    int same = 0, all = 0;
    for (int j = 2; j < skilllayout::kCastH - 2; ++j)
      for (int i = 2; i < skilllayout::kCastW - 2; ++i, ++all) same += near(castRow(img, j))(shot.At(x + i, y + j)) ? 1 : 0;
    return double(same) / double(all);
  };
  int castFilled = -1;  // the blue part's width in a frame of the running cast
  bool castEnded = false;  // the server was let end the cast
  // The fade: the mean colour of the bar's left part (away from its centred caption) in the frame
  // after the bar has gone (what lies below it) and the frames of the fade.
  const auto castMean = [&](const Picture& shot) {
    std::array<double, 3> mean{};
    const int x0 = skilllayout::kCastX + 4, y0 = skilllayout::kCastY + 4, x1 = x0 + 56, y1 = skilllayout::kCastY + skilllayout::kCastH - 4;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        for (int c = 0; c < 3; ++c) mean[size_t(c)] += double(shot.At(x, y) >> (16 - 8 * c) & 0xFF);
    for (double& m : mean) m /= double((x1 - x0) * (y1 - y0));
    return mean;
  };
  // The cast bar's frames the run script shot so far ("shot IntonateBar-<i> at alpha <a>").
  struct CastShot {
    int index = 0;
    double alpha = 0.0;
  };
  const auto castShots = [](const std::string& out) {
    std::vector<CastShot> shots;
    const std::string mark = "run script: shot IntonateBar-";
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1)) {
      CastShot c;
      if (std::sscanf(out.c_str() + at + mark.size(), "%d at alpha %lf", &c.index, &c.alpha) == 2) shots.push_back(c);
    }
    return shots;
  };
  const auto castFrame = [&](int index) { return ReadPng(root_ / "shots" / ("IntonateBar-" + std::to_string(index) + ".png")); };
  // The blue part's width when it fills the bar from the left over its middle rows alike, or -1.
  const auto steadyFill = [&](const Picture& frame) {
    if (frame.width != 1024 || frame.height != 768) return -1;
    const int mid = skilllayout::kCastY + skilllayout::kCastH / 2;
    const int fill = castFill(frame, mid);
    if (fill >= 4 && fill <= skilllayout::kCastW - 4 && std::abs(castFill(frame, mid - 4) - fill) <= 1 &&
        std::abs(castFill(frame, mid + 4) - fill) <= 1)
      return fill;
    return -1;
  };
  size_t castLooked = 0;  // the cast shots looked at while the cast runs
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; interfaceStage < 3 && interfaceScanned < world.size(); ++interfaceScanned) {
      const Picture frame = ReadPng(world[interfaceScanned]);
      if (frame.width != 1024 || frame.height != 768 || ShowsLoadingForm(frame)) continue;
      if (formShown(frame) == (interfaceStage != 1)) ++interfaceStage;
    }
    // The cast ends once a shot has shown the bar filling (or after 30 shots of the running bar
    // without one, which fails below).
    if (!castEnded) {
      const std::vector<CastShot> shots = castShots(*runOutput_);
      for (; castFilled < 0 && castLooked < shots.size(); ++castLooked)
        if (shots[castLooked].alpha >= 0.999) castFilled = steadyFill(castFrame(shots[castLooked].index));
      if (castFilled > 0 || shots.size() >= 30) ServerStep("cast-end"), castEnded = true;
    }
    const Picture shot = ReadPng(world.back());
    if (shot.width != 1024 || shot.height != 768) return false;
    // The taught spell with its learn effect, kept when a slowed client places the bar again
    // after the teaching (the entered world's shortcut set-up runs late).
    sawLateSpell = sawLateSpell || slotShare(shot, 3, expected[3]) > 0.9;
    sawStrip = sawStrip || stripShare(shot) > 0.9;
    if (runOutput_->find("run script: done") == std::string::npos) return false;
    if (served().find("message 153 received") == std::string::npos) return false;
    if (served().find("sample_server: bag order") == std::string::npos) return false;
    return sawLateSpell && sawStrip && slotShare(shot, 0, expected[0]) > 0.9 && bagSlotShare(shot) > 0.9 &&
           interfaceStage == 3;
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", HeldSteps());
  // (every fourth frame and the cast bar's every frame, on a clock paced to 100 ms a frame: a slowed
  // client slows its time with its frames and shows the fade in ten frames a second of it at least)
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string log = served();
  EXPECT_TRUE(InOrder(log, {"the role's learned spells are sent", "the role's settings block is sent",
                            "message 153 received", "the late spell is taught"}))
      << log;
  // One upload for the settings block (a later one comes when the strip moves its spell onto the bar).
  EXPECT_EQ(CountOf(log.substr(0, log.find("the late spell is taught")), "message 153 received"), 1u) << log;
  EXPECT_NE(r.output.find("FireEvent ShortcutChanged"), std::string::npos) << r.output;

  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(list.back());  // the newest frame finished when the run stopped
  ASSERT_EQ(shot.width, 1024u);
  ASSERT_EQ(shot.height, 768u);
  const char* what[3] = {"the learned spell in colour", "the untaught spell in grey", "the used-up goods in grey"};
  for (int slot = 0; slot < 3; ++slot)
    EXPECT_GT(slotShare(shot, slot, expected[slot]), 0.9)
        << what[slot] << ": " << std::hex
        << shot.At(skilllayout::kFormX + skilllayout::kSlotX + skilllayout::kSlotStep * slot + 15,
                   skilllayout::kFormY + skilllayout::kFirstRowY + skilllayout::kSlotY + 15)
        << " for " << expected[slot];
  EXPECT_TRUE(sawLateSpell) << "the late spell in colour";
  // The cast bar's shots: filling, then green once the server has ended the cast.
  const std::vector<CastShot> shots = castShots(r.output);
  EXPECT_GT(castFilled, 0) << "the cast bar's blue part filling it from the left";
  bool sawCastDone = false;
  for (size_t i = castLooked; i < shots.size() && castFilled > 0 && !sawCastDone; ++i)
    sawCastDone = castShare(castFrame(shots[i].index), sf::kCastGreen) > 0.9;
  EXPECT_TRUE(sawCastDone) << "the cast bar green when the cast ends";
  EXPECT_TRUE(InOrder(log, {"message 6012 received", "the cast of spell 1101 starts (1500 ms)", "the role's cast finishes"}))
      << log;
  // Then the bar fades: its light background and its green bar are each drawn at the window's
  // alpha a over what lies below it, below·(1−a)² + light·a(1−a) + green·a, in each shot drawn
  // below full alpha; the shot after the last (the bar gone) shows what lies below.
  const std::string goneMark = "run script: IntonateBar gone after ";
  const size_t gone = r.output.find(goneMark);
  ASSERT_NE(gone, std::string::npos) << r.output;
  const int shownCount = std::atoi(r.output.c_str() + gone + goneMark.size());
  EXPECT_EQ(size_t(shownCount), shots.size());
  const Picture after = castFrame(shownCount + 1);
  ASSERT_EQ(after.width, 1024u) << "the frame after the fade";
  const std::array<double, 3> under = castMean(after);
  const auto channel = [](uint32_t colour, int c) { return double(colour >> (16 - 8 * c) & 0xFF); };
  // The green fill's mean over castMean's rows (4 to 11 of the bar's 16); the lit back's centre is flat.
  std::array<double, 3> green{};
  for (int row = 4; row < skilllayout::kCastH - 4; ++row)
    for (int c = 0; c < 3; ++c) green[size_t(c)] += channel(castRow(sf::kCastGreen, row), c) / (skilllayout::kCastH - 8);
  int fadeFrames = 0;
  for (const CastShot& c : shots) {
    if (c.alpha >= 0.999) continue;
    ++fadeFrames;
    const double a = c.alpha;
    const Picture frame = castFrame(c.index);
    ASSERT_EQ(frame.width, 1024u) << "the fade's frame " << c.index;
    const std::array<double, 3> seen = castMean(frame);
    double error = 0.0;
    for (int k = 0; k < 3; ++k)
      error = std::max(error, std::fabs(under[size_t(k)] * (1 - a) * (1 - a) +
                                        channel(sf::kCastLightCentre, k) * a * (1 - a) + green[size_t(k)] * a -
                                        seen[size_t(k)]));
    EXPECT_LE(error, 6.0) << "the bar's frame " << c.index << " at alpha " << a << ": " << seen[0] << ", " << seen[1]
                          << ", " << seen[2];
  }
  // On the paced clock the second of the fade lasts at least ten frames.
  EXPECT_GE(fadeFrames, 8) << "frames of the bar part-way faded";
  EXPECT_LT(castShare(shot, sf::kCastGreen), 0.1) << "the bar gone at the end";
  EXPECT_TRUE(sawStrip) << "the strip's spell";
  EXPECT_NE(r.output.find("Lock_Skill_Form"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(U8(u8"LockSkillTips \"技能栏已锁定，再次点击解锁\"")), std::string::npos) << r.output;
  // The fifth slot stays empty.
  for (uint32_t want : expected)
    EXPECT_LT(slotShare(shot, 4, want), 0.1) << "an icon in the empty fifth slot";

  // U twice: the form's colour went and came back; N: the ferryman targeted some 500 units away,
  // and the player's moves head for him (he stands 500 north of the spawn point).
  EXPECT_EQ(interfaceStage, 3) << "the interface hidden by U and shown again";
  EXPECT_EQ(CountOf(r.output, "Steering U: interface switched"), 2u) << r.output;
  const size_t picked = r.output.find("Steering N: picked true distance ");
  ASSERT_NE(picked, std::string::npos) << r.output;
  const int distance = std::atoi(r.output.c_str() + picked + std::strlen("Steering N: picked true distance "));
  EXPECT_NEAR(distance, 500, 20) << r.output;
  EXPECT_NE(r.output.find("FireEvent TargetChange", picked), std::string::npos) << r.output;
  const float npcX = mapgen::kSampleSpawn[0], npcY = mapgen::kSampleSpawn[1] + 500.0f;
  bool towardNpc = false;
  for (size_t at = log.find("sample_server: move tick="); at != std::string::npos;
       at = log.find("sample_server: move tick=", at + 1)) {
    int x = 0, y = 0;
    const size_t to = log.find(" to=", at);
    if (to == std::string::npos || std::sscanf(log.c_str() + to, " to=%d,%d", &x, &y) != 2) continue;
    towardNpc = towardNpc || (y > mapgen::kSampleSpawn[1] + 100.0f && std::hypot(x - npcX, y - npcY) < 300.0f);
  }
  EXPECT_TRUE(towardNpc) << log;

  // The bag: the first stack's icon, the silver's digits in the money style; the arrange's merge
  // of 7, 5 and 9 of 10 into the first three places, then the order of the four stacks.
  EXPECT_GT(bagSlotShare(shot), 0.9) << std::hex << shot.At(slotX + 20, slotY + 20);
  EXPECT_GT(moneyShare(shot), 0.0) << "the silver amount in the bag's money style";
  EXPECT_TRUE(InOrder(log, {"the role's bag is sent", "message 2040 received",
                            "bag merge bag=2 pairs=3 (0,10) (1,10) (2,1)", "message 2040 received",
                            "bag order bag=2 slots=0-39 items=5 5001 5002 5003 5004 5005"}))
      << log;
}

// The skill bar's lock is an option the sample scripts keep with the account: a click on the lock
// box stores it in the account's "SystemOption" under "UserData" (the changed key only), and the
// next start on the same user data enters the world with the bar locked. The role's options ride
// in the settings block: the server's to-do list flag (option byte 2) comes back in the upload.
TEST_F(ClientRunTest, TheSkillBarsLockIsKeptForTheNextStart) {
  const fs::path serverLog = root_ / "server.log";
  const auto served = [&] {
    std::ifstream in(serverLog);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // Every "SystemOption.dat" under the user data, unscrambled, by its path below the data folder.
  const auto optionFiles = [&] {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(data_, ec_)) {
      if (entry.path().filename() != "systemoption.dat") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (char& c : text) c = char(uint8_t(c) ^ 0xA5);
      files[fs::relative(entry.path(), data_).string()] = text;
    }
    return files;
  };
  // The lock box's state as log-windows lists it last.
  const auto lockChecked = [](const std::string& out) {
    const size_t box = out.rfind("LockSkillCheckBox \"");
    if (box == std::string::npos) return std::string("missing");
    const size_t mark = out.find("checked ", box);
    return mark == std::string::npos ? std::string("missing") : out.substr(mark + 8, 1);
  };
  const char* steps[] = {
      "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 1\n"
      "click LockSkillCheckBox\nwait 4\nlog-windows\n",
      "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 1\n"
      "drag Skill000 62 0\nwait 3\nlog-windows\n",
  };
  const fs::path shots = root_ / "lock-shots";
  for (int run = 0; run < 2; ++run) {
    worldSteps_ = steps[run];
    // A fresh server log: the server's port is read from it. The user data stays.
    fs::remove(serverLog, ec_);
    pid_t pid = -1;
    ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", pid));
    env_ = "GE_PACED_CLOCK=100 ";
    if (run == 1) env_ += "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:25 ";
    const RunResult r = RunUntil([&](const std::string& out) {
      return out.find("run script: done") != std::string::npos && served().find("role options:") != std::string::npos;
    });
    env_.clear();
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    const std::string log = served();
    EXPECT_NE(log.find("sample_server: the settings block is uploaded, role options: 2=1\n"), std::string::npos)
        << "run " << run << ": " << log;
    EXPECT_EQ(lockChecked(r.output), "1") << "run " << run << ": " << r.output;
    const auto files = optionFiles();
    ASSERT_EQ(files.size(), 1u) << "run " << run << ": only the account's file";
    const std::string& where = files.begin()->first;
    EXPECT_EQ(where.rfind("userdata/", 0), 0u) << where;
    const std::string account = fs::path(where).parent_path().filename().string();
    EXPECT_TRUE(!account.empty() && account.find_first_not_of("0123456789") == std::string::npos) << where;
    EXPECT_EQ(files.begin()->second, "[UserOption]\r\nGOT_GAME_LOCK_SKILLPANEL=1\r\n") << where;
    if (run == 1) {
      // The bar came locked: after the drag of its first slot, the newest frame that shows the bar's
      // frame left of that slot has the lock box in the skin's checked look where the layout puts it,
      // the gold tick of "CheckOn" texel for texel.
      namespace sl = skilllayout;
      namespace sf = sampleframe;
      const int barTop = sl::kFormY + sl::kFirstRowY, boxX = sl::kFormX + sl::kLockX, boxY = sl::kFormY + sl::kLockY;
      const auto barShown = [&](const Picture& p) {
        return p.width == 1024 && p.height == 768 &&
               ShareOf(p, sl::kFormX + 4, barTop + 8, sl::kFormX + sl::kSlotX - 4, barTop + sl::kBarH - 8, ShowsPanel) > 0.9;
      };
      const auto tickShown = [&](const Picture& p) {
        int tick = 0, gold = 0;
        for (int y = 0; y < sf::kCheckOn.h; ++y)
          for (int x = 0; x < sf::kCheckOn.w; ++x) {
            if (sf::SmallTexel(sf::kCheckOn, x, y) != sf::kMarkGold) continue;
            ++tick;
            const uint32_t got = p.At(boxX + x, boxY + y);
            bool near = true;
            for (int shift : {16, 8, 0}) near = near && std::abs(int(got >> shift & 0xFF) - int(sf::kMarkGold >> shift & 0xFF)) <= 12;
            gold += near ? 1 : 0;
          }
        return tick > 0 ? double(gold) / tick : 0.0;
      };
      if (r.output.find("drawing backend unavailable") == std::string::npos) {
        fs::path newest;
        for (const auto& [n, path] : NumberedFrames(shots))
          if (barShown(ReadPng(path))) newest = path;
        ASSERT_FALSE(newest.empty()) << "no frame shows the skill bar";
        EXPECT_GT(tickShown(ReadPng(newest)), 0.9) << newest;
      }
      EXPECT_NE(r.output.find("Options Reset: lock 1"), std::string::npos) << "the world comes with the lock: " << r.output;
      EXPECT_EQ(r.output.find("Options Saved"), std::string::npos) << "nothing is saved again: " << r.output;
    }
  }
}

// The sample world as the world camera shows it at the spawn point: the sky above the western ridge
// in the meadow's fog colour, the layered ground's grass around the main player and down to the
// screen's bottom corners, and the house at the path's end (its plastered wall lit by the sun:
// brighter than the ground and with little colour). Over it the world interface: the head, mini-map,
// chat and skill-bar forms in their frame colour where their layouts put them, and the scripts' red
// notice (three seconds in, then every four) on the line of the board's lane of two.
TEST_F(ClientRunTest, TheSampleWorldShowsSkyGroundAndHouseAroundTheMainPlayer) {
  std::vector<fs::path> list;
  // The world interface: the scripts' notice, on the lane of two in red, found in a frame.
  const int lineHeight = DefaultFontLineHeight();
  ASSERT_GT(lineHeight, 0) << "the interface font";
  const auto [noticeTop, noticeBottom] = LaneTwoNoticeRows(lineHeight);
  const auto redInRows = [](const Picture& p, int top, int bottom) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, int(p.height)); ++y)
      for (int x = 362; x < 662; ++x) n += IsNoticeRed(p.At(x, y)) ? 1 : 0;
    return n;
  };
  // The sample server's system notice (2007), sent once the world draws its frames, stands on the
  // board in the colour of the "Server" style of the sample "GetBroadcastConfig".
  const std::optional<uint32_t> serverRgb = BroadcastStyleColour("Server");
  ASSERT_TRUE(serverRgb.has_value()) << "the sample scripts' server broadcast style";
  const auto serverColour = [&](uint32_t p) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(p >> shift & 0xFF) - int(*serverRgb >> shift & 0xFF)) > 24) return false;
    return true;
  };
  const auto [boardTop, boardBottom] = BoardRows(lineHeight);
  const auto serverInRows = [&](const Picture& p, int top, int bottom) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, int(p.height)); ++y)
      for (int x = 262; x < 762; ++x) n += serverColour(p.At(x, y)) ? 1 : 0;
    return n;
  };
  // A line of the board's text colours some 150 pixels; the message box's button stripe under the
  // board's rows fewer than 10.
  const auto boardShown = [&](const Picture& p) {
    return p.width == 1024 && p.height == 768 && serverInRows(p, boardTop, boardBottom) >= 40;
  };
  fs::path noticeFrame, boardFrame;
  size_t framesAfterNotice = 0;
  // The welcome notice (kind 0, FF47EDF3 within 2 on each channel) on the lane of two: the lane's
  // new line, or the one above once the red notice follows it.
  const auto welcomeInLane = [&](const Picture& p) {
    int n = 0;
    for (int y = std::max(noticeTop - 2 * lineHeight, 0); y < std::min(noticeBottom, int(p.height)); ++y)
      for (int x = 262; x < 762; ++x) n += IsNoticeKindZero(p.At(x, y)) ? 1 : 0;
    return n;
  };
  fs::path welcomeFrame;
  size_t scanned = 0;  // each frame is read once for all three
  std::string welcomeCounts;
  const auto noticeSeen = [&](const std::vector<fs::path>& world) {
    ++framesAfterNotice;
    for (; scanned < world.size() && (boardFrame.empty() || welcomeFrame.empty() || noticeFrame.empty()); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      const bool whole = p.width == 1024 && p.height == 768;
      if (boardFrame.empty() && boardShown(p)) boardFrame = world[scanned];
      if (welcomeFrame.empty()) {
        const int n = whole ? welcomeInLane(p) : -1;
        welcomeCounts += " " + world[scanned].filename().string() + ":" + std::to_string(n);
        if (n >= 6) welcomeFrame = world[scanned];
      }
      // The first frame that shows the red notice on its lane: a slow client may show the next one
      // four seconds of its clock later, in few frames, and push this one up a line.
      if (noticeFrame.empty() && whole && redInRows(p, noticeTop, noticeBottom) >= 12) noticeFrame = world[scanned];
    }
    return (!noticeFrame.empty() && !boardFrame.empty() && !welcomeFrame.empty()) || framesAfterNotice > 160;
  };
  // Every frame: the welcome lasts a few seconds of the client's clock, which a loaded client
  // draws in a few frames.
  const RunResult r = RunIntoTheWorld(2, list, nullptr, noticeSeen, "SampleNotice", 1);
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The role as the scripts read it two seconds into the world, with the sample's head icon.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", U8(u8"[Script] 100 Role 墨客 level 1 job 战士 HP 100/100 MP "
                                                         u8"50/50 team 2 head Portraits.Head")}))
      << r.output;
  // The sample quest as the scripts read it (the sample server hands it over reached: its trace is
  // the hand-in line); the meditation and the quest counter they send reach the sample server with
  // their bytes.
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 Quest 1 status 2 title 初入墨川 trace <style|value="),
                                 "<textquote|value=  >  ", U8(u8"前往渡口</textquote><br>")}))
      << r.output;
  {
    std::ifstream in(root_ / "server.log");
    const std::string served((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(InOrder(served, {"message 2190 bytes 01", "message 7373 bytes 0900000005000000"})) << served;
  }
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("not translated"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Error Shader"), std::string::npos) << r.output;
  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(list.back());  // the newest frame finished when the run stopped
  ASSERT_EQ(shot.width, 1024u);
  ASSERT_EQ(shot.height, 768u);
  EXPECT_FALSE(IsGrass(shot.At(512, 384))) << "the main player at the spawn point";
  EXPECT_EQ(ShareOf(shot, 0, 0, 1023, 11, [](uint32_t p) { return p == 0; }), 0.0) << "no clear colour above";
  EXPECT_GT(ShareOf(shot, 0, 0, 1023, 11, IsMeadowSky), 0.2) << "the sky along the top";
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{644, 420}, {900, 700}, {0, 767}, {1023, 767}})
    EXPECT_TRUE(IsGrass(shot.At(x, y))) << "grass at " << x << "," << y << ": " << std::hex << shot.At(x, y);
  // The house's front wall (towards the camera, local -y), a field of its plaster between the door,
  // a shutter and the timber beams: lit by the sun, brighter than the ground and with little colour.
  const ScreenPoint wall = ProjectHousePoint(95.0f, -220.0f, 140.0f);
  const auto plaster = [](uint32_t p) {
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r + g + b > 3 * 170 && r - b < 80;
  };
  EXPECT_GT(ShareOf(shot, wall.x - 6, wall.y - 6, wall.x + 6, wall.y + 6, plaster), 0.5)
      << "the house's wall around " << wall.x << "," << wall.y;
  // Its red roof tiles above the wall's top (the roof's eave line, half way between wall and ridge).
  const ScreenPoint roof = ProjectHousePoint(150.0f, -140.0f, 340.0f);
  const auto tiles = [](uint32_t p) {
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 120 && r > g + 60 && r > b + 60;
  };
  EXPECT_GT(ShareOf(shot, roof.x - 15, roof.y - 15, roof.x + 15, roof.y + 15, tiles), 0.5)
      << "the house's roof around " << roof.x << "," << roof.y;
  // The stele left of the spawn point, whose material names the binary shader "SampleTint" compiled
  // from the sample's NSF source at start-up: its flat texture times the shader's constant colour
  // (0xFF80C040), within 3 on each channel, around the middle of its face.
  const float stx = mapgen::kSampleStele[0], sty = mapgen::kSampleStele[1];
  const ScreenPoint stele =
      ProjectFromSpawn(stx, sty, mapgen::SampleWorldHeight(stx, sty) - 5.0f + kSteleHeight * 0.5f);
  constexpr int kTintConstant[3] = {0x80, 0xC0, 0x40};
  int tint[3];
  for (int c = 0; c < 3; ++c) tint[c] = int(std::lround(kSteleColour[c] * kTintConstant[c] / 255.0));
  const auto tinted = [&tint](uint32_t p) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(p >> (16 - 8 * c) & 0xFF) - tint[c]) > 3) return false;
    return true;
  };
  EXPECT_GT(ShareOf(shot, stele.x - 3, stele.y - 3, stele.x + 3, stele.y + 3, tinted), 0.5)
      << "the stele around " << stele.x << "," << stele.y << ": " << std::hex << shot.At(stele.x, stele.y);
  // Each shown form of the world's panels shows its framed image's colour inside its layout
  // rectangle, at its bottom left clear of the scripts' panels and the skill bar's slots.
  for (const worldlayouts::Layout& form : worldlayouts::kShown) {
    const int x = form.x + 8;
    int y = form.y + form.h - 8;
    // The mini-map's to-do clock stands at its bottom left: the panel just above the clock.
    if (std::string(form.form) == minimaplayout::kForm)
      y = minimaplayout::kFormRect.y + minimaplayout::kFoldRect.y + minimaplayout::kToDoTimeRect.y - 2;
    EXPECT_EQ(ShareOf(shot, x - 2, y - 2, x + 2, y + 2, ShowsPanel), 1.0)
        << form.form << " at " << x << "," << y << ": " << std::hex << shot.At(x, y);
  }
  // The notice: its red inside its line, none on the lines just above and below it.
  ASSERT_FALSE(noticeFrame.empty()) << "no frame shows the notice in rows " << noticeTop << ".." << noticeBottom;
  const Picture notice = ReadPng(noticeFrame);
  EXPECT_GE(redInRows(notice, noticeTop, noticeBottom), 12);
  EXPECT_EQ(redInRows(notice, noticeTop - 2 * lineHeight, noticeTop - 1), 0);
  EXPECT_EQ(redInRows(notice, noticeBottom + 1, noticeBottom + 2 * lineHeight), 0);
  // The system notice: its colour on the board's lines, none in the lanes below (in any frame: a
  // slow start may show it before the world's frames are watched).
  for (auto it = list.rbegin(); boardFrame.empty() && it != list.rend(); ++it)
    if (boardShown(ReadPng(*it))) boardFrame = *it;
  ASSERT_FALSE(boardFrame.empty()) << "no frame shows the server's notice in rows " << boardTop << ".." << boardBottom;
  EXPECT_NE(r.output.find("broadcast(1): <"), std::string::npos) << r.output;
  const Picture board = ReadPng(boardFrame);
  EXPECT_GE(serverInRows(board, boardTop, boardBottom), 40);
  EXPECT_EQ(serverInRows(board, boardBottom + lineHeight, boardBottom + 6 * lineHeight), 0);
  // The welcome: the role's name stored for the game text, shown on its channels and as the notice
  // of kind 0 in its colour on the lane of two; the ferryman says it in a bubble.
  const std::string welcome = U8(u8"欢迎来到墨川，墨客");
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxUIShowGameInfo 3 " + welcome,
                                 "[Script] 100 NpcBubble " + welcome}))
      << r.output;
  // In any frame: a slow start may show it before the world's frames are watched.
  for (auto it = list.rbegin(); welcomeFrame.empty() && it != list.rend(); ++it) {
    const Picture p = ReadPng(*it);
    if (p.width == 1024 && p.height == 768 && welcomeInLane(p) >= 6) welcomeFrame = *it;
  }
  EXPECT_FALSE(welcomeFrame.empty()) << "no frame shows the welcome notice's colour on the lane of two:"
                                      << welcomeCounts << " rows " << noticeTop << ".." << noticeBottom;
}

// The house's lantern and the marker board near the sample NPC animate by the client's clock:
// the lantern's glass, blended over its back plate, holds its first alpha for half of its cycle and
// its second for the other half, and the marker's flip controller shows its three solid textures a
// third of its cycle each. Two frames half a cycle apart by the client's own clock (the times it
// writes with its shots) show both alpha levels and two of the marker's colours; every settled
// frame shows one of the levels and one of the colours (within 3 on each channel).
TEST_F(ClientRunTest, TheLanternsAlphaAndTheMarkersFlipBookFollowTheClientsClock) {
  static_assert(kLanternSeconds == kMarkerSeconds, "one pair of frames half a cycle apart serves both");
  const long cycleMs = std::lround(kLanternSeconds * 1000.0f), halfMs = cycleMs / 2;
  // The frames' times are their start on the client's clock; the models pose themselves every 50 ms.
  constexpr long kSlackMs = 100;
  const ScreenPoint lantern = ProjectHousePoint(0.5f * (kLanternLeft + kLanternRight), -kHouseHalfWidth - 6.0f,
                                                0.5f * (kLanternBottom + kLanternTop));
  // The marker is turned as the house is: its board (local -y) faces +x.
  const float mx = mapgen::kSampleMarker[0], my = mapgen::kSampleMarker[1];
  const ScreenPoint marker =
      ProjectFromSpawn(mx, my, mapgen::SampleWorldHeight(mx, my) - 5.0f + 0.5f * (kMarkerBottom + kMarkerTop));
  // The glass's two looks: its emissive colour at alpha a over the back plate's.
  uint32_t levels[2] = {};
  for (int i = 0; i < 2; ++i) {
    const float a = kLanternAlpha[i];
    for (int c = 0; c < 3; ++c) {
      const float back = std::round(kLanternBack[c] * 255.0f);
      const float mixed = kLanternGlass[c] * 255.0f * a + back * (1.0f - a);
      levels[i] |= uint32_t(std::lround(mixed)) << (16 - 8 * c);
    }
  }
  uint32_t flips[3] = {};
  for (int i = 0; i < 3; ++i)
    flips[i] = uint32_t(kMarkerColours[i][0]) << 16 | uint32_t(kMarkerColours[i][1]) << 8 | kMarkerColours[i][2];
  const auto near = [](uint32_t p, uint32_t want) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 3) return false;
    return true;
  };
  // Which of the colours some 3 x 3 pixels all show within 12 pixels of the point (the projection
  // misses the drawn board by a few pixels); -1 for none.
  const auto shown = [&](const Picture& p, ScreenPoint at, const uint32_t* colours, int count) {
    for (int i = 0; i < count; ++i)
      for (int y = at.y - 12; y <= at.y + 12; ++y)
        for (int x = at.x - 12; x <= at.x + 12; ++x)
          if (near(p.At(std::clamp(x, 1, 1022), std::clamp(y, 1, 766)), colours[i]) &&
              ShareOf(p, x - 1, y - 1, x + 1, y + 1, [&](uint32_t c) { return near(c, colours[i]); }) == 1.0)
            return i;
    return -1;
  };
  const fs::path timesFile = root_ / "frame-times.txt";
  struct Look {
    long ms = -1;  // on the client's clock
    int level = -1, flip = -1;
  };
  std::vector<Look> looks;  // of the world's frames, past the first two
  constexpr size_t kSettled = 2;
  std::optional<std::pair<size_t, size_t>> pair;
  const auto halfApart = [&](const std::vector<fs::path>& world) {
    const std::map<std::string, long> frameMs = ReadFrameClock(timesFile);
    for (size_t i = kSettled + looks.size(); i < world.size(); ++i) {
      const Picture p = ReadPng(world[i]);
      Look look;
      const auto it = frameMs.find(world[i].stem().string());
      if (it != frameMs.end()) look.ms = it->second;
      if (p.width == 1024 && p.height == 768) {
        look.level = shown(p, lantern, levels, 2);
        look.flip = shown(p, marker, flips, 3);
      }
      looks.push_back(look);
    }
    for (size_t j = 0; !pair && j < looks.size(); ++j)
      for (size_t i = 0; !pair && i < j; ++i) {
        if (looks[i].ms < 0 || looks[j].ms < 0) continue;
        if (std::abs((looks[j].ms - looks[i].ms) % cycleMs - halfMs) > kSlackMs) continue;
        if (looks[i].level >= 0 && looks[j].level >= 0 && looks[i].level != looks[j].level && looks[i].flip >= 0 &&
            looks[j].flip >= 0 && looks[i].flip != looks[j].flip)
          pair = std::make_pair(i, j);
      }
    return pair.has_value() || looks.size() > 60;
  };
  std::vector<fs::path> list;
  // Without the NPC's cast: on a slow machine its beam and orange rays cross the frames measured.
  const RunResult r = RunIntoTheWorld(kSettled + 1, list, nullptr, halfApart, nullptr, 3,
                                      "GE_SCREENSHOT_TIMES='" + timesFile.string() + "' ", "--no-cast");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::string seen;
  for (const Look& look : looks)
    seen += " " + std::to_string(look.ms) + ":" + std::to_string(look.level) + "/" + std::to_string(look.flip);
  ASSERT_TRUE(pair.has_value()) << "no two frames half a cycle apart show both alpha levels and two flip colours "
                                << "(time ms:level/texture)" << seen << "; lantern at " << lantern.x << ","
                                << lantern.y << ", marker at " << marker.x << "," << marker.y;
  // Frames half a cycle apart: the other alpha level, another texture.
  EXPECT_NE(looks[pair->first].level, looks[pair->second].level);
  EXPECT_NE(looks[pair->first].flip, looks[pair->second].flip);
  for (const Look& look : looks) {
    EXPECT_GE(look.level, 0) << "a frame at " << look.ms << " ms with neither alpha level:" << seen;
    EXPECT_GE(look.flip, 0) << "a frame at " << look.ms << " ms with none of the flip colours:" << seen;
  }
}

// The world starts with its HUD alone: in the first frame after the loading form has gone, the
// skin's frame borders and slot rims, the sample swatches and the test card's colours stand only
// inside the HUD's forms (the head frame at the top left, the mini-map at the top right, the chat at
// the bottom left, the skill bar at the bottom's middle with its cast bar and new-spell strip above
// it, the narrow quest trace at the right edge): nowhere else a straight run of 12 pixels in one of
// those colours, so the middle 60 % of the screen shows the world (names and notices aside), the
// scripts' help tip pointing at the NPC and the achievement popups aside. The greeting box
// ("Messagebox.fcf", which the player answers) comes after that frame.
TEST_F(ClientRunTest, TheWorldStartsWithItsHudAlone) {
  worldSteps_ = "wait-gone LoadingProgressbar\nshot world-first\nwait-window MessageBox_BN_OK_01\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"run script: shot world-first", "AxShowMessageBox "})) << r.output;
  const Picture shot = ReadPng(shots / "world-first.png");
  ASSERT_EQ(shot.width, 1024u);
  ASSERT_EQ(shot.height, 768u);
  ASSERT_FALSE(ShowsLoadingForm(shot));

  struct Rect {
    int x, y, w, h;
  };
  std::vector<Rect> hud;
  for (const worldlayouts::Layout& l : worldlayouts::kShown) hud.push_back({l.x, l.y, l.w, l.h});
  const worldlayouts::Layout& targetHead = worldlayouts::kTargetHead;  // shown while there is a target
  hud.push_back({targetHead.x, targetHead.y, targetHead.w, targetHead.h});
  for (int i = 0; i < 4; ++i)  // the teammates' heads, shown once the team has come
    hud.push_back({worldlayouts::kMateHeadX, worldlayouts::kMateHeadY + i * worldlayouts::kMateHeadStep,
                   worldlayouts::kMateHeadW, worldlayouts::kMateHeadH});
  const worldlayouts::Layout& trace = worldlayouts::kQuestTrace;
  hud.push_back({trace.x, trace.y, trace.w, trace.h});
  const worldlayouts::Layout& shikigami = worldlayouts::kShikigami;  // the soul gem's frame below it
  hud.push_back({shikigami.x, shikigami.y, shikigami.w, shikigami.h});
  namespace sl = skilllayout;
  hud.push_back({sl::kFormX, sl::kFormY, sl::kFormW, sl::kFormH});
  hud.push_back({sl::kStripX, sl::kStripY, sl::kStripW, sl::kStripH});
  hud.push_back({sl::kCastX, sl::kCastY, sl::kCastW, sl::kCastH});
  // The scripts' unit help tip, on the skin's tooltip left of the NPC (a notice, like the names).
  const ScreenPoint tipAim = ProjectSampleNpcPoint(170.0f / kSampleNpcScale);
  const worldlayouts::Layout& tip = worldlayouts::kHelpTipStyles[1];
  hud.push_back({tipAim.x - 40 - tip.w, tipAim.y - tip.h / 2, tip.w, tip.h});
  // The achievement popups at the left edge under the head frame: the sample server's completions
  // at world entry pop up there (notices too).
  namespace acl = achievementcompletelayout;
  for (int i = 0; i < acl::kPopups; ++i) hud.push_back({acl::kFormX, acl::kFormY + i * acl::kStep, acl::kFormW, acl::kFormH});
  const auto inHud = [&](int x, int y) {
    for (const Rect& h : hud)
      if (x >= h.x - 2 && x < h.x + h.w + 2 && y >= h.y - 2 && y < h.y + h.h + 2) return true;
    return false;
  };
  // The interface's flat colours: the skin's borders and rims, the sample swatches, the test card
  // (not the cast bar's swatch: the marks over the characters' names show it).
  std::vector<uint32_t> flat = {sampleframe::kBorder,     sampleframe::kTooltipBorder, sampleframe::kSlotBorder,
                                samplepanels::kSelectFrame, samplepanels::kHudFrame,     samplepanels::kWorldFrame,
                                samplerows::kEven,        samplerows::kOdd,            samplerows::kScriptSample,
                                sampleteam::kForm};
  for (uint32_t card : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u, 0xFF00FFu, 0x00FFFFu}) flat.push_back(card);
  const auto flatIndex = [&](uint32_t pixel) {
    for (size_t i = 0; i < flat.size(); ++i) {
      bool near = true;
      for (int shift = 0; shift < 24 && near; shift += 8)
        near = std::abs(int(pixel >> shift & 0xFF) - int(flat[i] >> shift & 0xFF)) <= 3;
      if (near) return int(i);
    }
    return -1;
  };
  constexpr int kRun = 12;
  std::vector<std::string> found;
  const auto scan = [&](bool rows) {
    const int lines = rows ? 768 : 1024, along = rows ? 1024 : 768;
    for (int line = 0; line < lines; ++line) {
      int run = 0, colour = -1;
      for (int i = 0; i < along; ++i) {
        const int x = rows ? i : line, y = rows ? line : i;
        const int c = inHud(x, y) ? -1 : flatIndex(shot.At(x, y));
        run = c >= 0 && c == colour ? run + 1 : (c >= 0 ? 1 : 0);
        colour = c;
        if (run == kRun && found.size() < 8)
          found.push_back(std::to_string(x) + "," + std::to_string(y) + " colour " + std::to_string(c));
      }
    }
  };
  scan(true);
  scan(false);
  std::string list;
  for (const std::string& f : found) list += "\n  " + f;
  EXPECT_TRUE(found.empty()) << "interface outside the HUD:" << list;
}

// The head frame's life bar ("PlayerLifeBar": "Frame.LifeBar" 2 pixels inside "Frame.BarBack", its
// width the life's share) shows the role's life as the scripts log it ("LifeBar <life>/<most>"): full at first, half
// once the ferryman's spell (three seconds into the world) has told the life it left. In each shot the
// loading form no longer covers, the fill's rows are the generated bar's texels from its first column
// (nothing of the skin's neighbouring images filtered in) up to the share of the inner width the
// life gives, and the back shows past it (left of the welcome box at x 352, over
// the bar's right part, until the run script answers the box).
TEST_F(ClientRunTest, TheHeadFramesLifeBarFillsAsFarAsTheRolesLife) {
  // The head panel reads the life every half second and runs its bar to it in 0.2 s: the first shot
  // comes a second after the welcome box (the life is set just before it), so the bar has arrived.
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nwait 1\nwait-frames 10\nshot life-1\nwait 1\nclick MessageBox_BN_OK_01\n"
                "wait 6\nwait-frames 20\nshot life-2\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;

  using namespace sampleframe;
  const worldlayouts::Layout& head = worldlayouts::kShown[0];
  const int inset = worldlayouts::kHeadBarInset;
  const int left = head.x + worldlayouts::kHeadLifeBar.x + inset, top = head.y + worldlayouts::kHeadLifeBar.y + inset;
  const int width = worldlayouts::kHeadLifeBar.w - 2 * inset, rows = worldlayouts::kHeadLifeBar.h - 2 * inset;
  constexpr int kBoxLeft = 352;
  ASSERT_EQ(rows, kLifeBar.h) << "a texel a row";
  // The life the bar took last before `at` in the output.
  const auto lifeBefore = [&](size_t at) {
    const size_t line = r.output.rfind("[Script] 100 LifeBar ", at);
    int life = -1, most = 0;
    if (line != std::string::npos) std::sscanf(r.output.c_str() + line, "[Script] 100 LifeBar %d/%d", &life, &most);
    return std::make_pair(life, most);
  };
  std::vector<int> seen;
  // The first shot before the welcome box is answered, the second after.
  for (const auto& [name, right] : {std::make_pair("life-1", kBoxLeft), std::make_pair("life-2", left + width)}) {
    SCOPED_TRACE(name);
    // The life set before the shot was asked for, and still when it was written.
    const size_t asked = r.output.find(std::string(": shot ") + name), written = r.output.find(std::string("shot ") + name + " with");
    ASSERT_NE(written, std::string::npos) << r.output;
    const auto [life, most] = lifeBefore(asked);
    ASSERT_GT(most, 0) << "no life logged before the shot\n" << r.output;
    if (lifeBefore(written) != std::make_pair(life, most)) continue;  // changed while the frame was drawn
    const Picture shot = ReadPng(shots / (std::string(name) + ".png"));
    ASSERT_EQ(shot.width, 1024u);
    if (ShowsLoadingForm(shot)) continue;
    seen.push_back(life);
    const int fill = int(std::lround(double(width) * life / most));
    int wrong = 0, backWrong = 0;
    for (int j = 0; j < rows; ++j) {
      const uint32_t want = ImageTexel(kLifeBar, kLifeBar.w / 2, j) & 0xFFFFFFu;
      for (int x = left; x < std::min(left + fill - 2, right); ++x) {
        const uint32_t got = shot.At(x, top + j);
        for (int shift = 0; shift < 24; shift += 8)
          if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 4) {
            if (++wrong <= 3) ADD_FAILURE() << "at " << x << "," << top + j << ": " << std::hex << got << " for " << want;
            break;
          }
      }
      // Past the fill the dark back (translucent over the head frame): nowhere near the fill's red.
      for (int x = left + fill + 2; x < std::min(left + width - 2, right); ++x)
        backWrong += (shot.At(x, top + j) >> 16 & 0xFF) > 0x70 ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0) << "life " << life << "/" << most << ": the fill's " << fill << " columns";
    EXPECT_EQ(backWrong, 0) << "life " << life << "/" << most << ": red past the fill's " << fill << " columns";
  }
  ASSERT_FALSE(seen.empty()) << "no shot of the world without the loading form\n" << r.output;
  EXPECT_NE(std::find(seen.begin(), seen.end(), 50), seen.end()) << "the half-full bar was not seen";
  for (int life : seen) std::printf("life bar checked at %d\n", life);
}

// The teammate's head ("TeammateHead1Form", at the right below the quest trace) shows the
// sample mate: its life bar ("TeammateHead1LifeBar", "Frame.LifeBar" 2 pixels inside
// "Frame.BarBack") spans his 70 of 100 hit points of the inner width, the back past it.
TEST_F(ClientRunTest, TheTeammatesHeadShowsHisLifeBar) {
  // Well after the team has come (a head shown just then has not drawn opaque yet on a loaded machine).
  worldSteps_ = "wait 6\nwait-frames 20\nshot mates\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  using namespace sampleframe;
  namespace wl = worldlayouts;
  const Picture shot = ReadPng(shots / "mates.png");
  ASSERT_EQ(shot.width, 1024u);
  ASSERT_FALSE(ShowsLoadingForm(shot));
  const int inset = wl::kHeadBarInset;
  const int left = wl::kMateHeadX + wl::kMateLifeBar.x + inset, top = wl::kMateHeadY + wl::kMateLifeBar.y + inset;
  const int width = wl::kMateLifeBar.w - 2 * inset, rows = wl::kMateLifeBar.h - 2 * inset;
  ASSERT_EQ(rows, kLifeBar.h) << "a texel a row";
  const int fill = int(std::lround(double(width) * sampleworld::kMateHp / 100.0));
  int wrong = 0, backWrong = 0;
  for (int j = 0; j < rows; ++j) {
    const uint32_t want = ImageTexel(kLifeBar, kLifeBar.w / 2, j) & 0xFFFFFFu;
    for (int x = left; x < left + fill - 2; ++x) {
      const uint32_t got = shot.At(x, top + j);
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 4) {
          if (++wrong <= 3) ADD_FAILURE() << "at " << x << "," << top + j << ": " << std::hex << got << " for " << want;
          break;
        }
    }
    for (int x = left + fill + 2; x < left + width - 2; ++x) backWrong += (shot.At(x, top + j) >> 16 & 0xFF) > 0x70 ? 1 : 0;
  }
  EXPECT_EQ(wrong, 0) << "the fill's " << fill << " columns";
  EXPECT_EQ(backWrong, 0) << "red past the fill's " << fill << " columns";
}

// The targeted ferryman's head frame and buffs: N opens the NPC list and N again targets him (he
// casts nothing here); the target's frame ("TargetHeadForm") shows his life bar ("TargetLifeBar",
// the generated bar's texels over his 100 of 100 of the inner width) and under it the buff panel
// his buff in the first buff frame ("BufferFrame1") and his debuff in the first debuff frame
// ("DebufferFrame1"), each icon's middle in its generated colour; the second frames stay empty; his
// look's head portrait is shown.
TEST_F(ClientRunTest, TheTargetedFerrymansHeadShowsHisLifeAndHisBuffs) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "key 78\nwait-window NpcListView\nwait-frames 5\nkey 78\nwait-window TargetHeadForm\n"
                "wait-window BufferFrame1\nwait-window DebufferFrame1\nwait-frames 20\nshot target\nlog-windows\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server, "0", "--no-cast"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Steering N: picked true"), std::string::npos) << r.output;
  using namespace sampleframe;
  namespace wl = worldlayouts;
  // GE_KEEP_TARGET_FRAME=<file> keeps the frame to look at.
  if (const char* keep = std::getenv("GE_KEEP_TARGET_FRAME"))
    fs::copy_file(shots / "target.png", keep, fs::copy_options::overwrite_existing, ec_);
  const Picture shot = ReadPng(shots / "target.png");
  ASSERT_EQ(shot.width, 1024u);
  ASSERT_FALSE(ShowsLoadingForm(shot));
  const int inset = wl::kHeadBarInset;
  const int left = wl::kTargetHead.x + wl::kHeadLifeBar.x + inset, top = wl::kTargetHead.y + wl::kHeadLifeBar.y + inset;
  const int width = wl::kHeadLifeBar.w - 2 * inset, rows = wl::kHeadLifeBar.h - 2 * inset;
  ASSERT_EQ(rows, kLifeBar.h) << "a texel a row";
  int wrong = 0;
  for (int j = 0; j < rows; ++j) {
    const uint32_t want = ImageTexel(kLifeBar, kLifeBar.w / 2, j) & 0xFFFFFFu;
    for (int x = left; x < left + width - 2; ++x)
      if (!NearColour(shot.At(x, top + j), want, 4) && ++wrong <= 3)
        ADD_FAILURE() << "at " << x << "," << top + j << ": " << std::hex << shot.At(x, top + j) << " for " << want;
  }
  EXPECT_EQ(wrong, 0) << "the ferryman's full life over " << width << " columns";
  // The frames' middles: the first buff frame, the first debuff frame (a row lower), the second of each.
  const auto middleShare = [&](int column, int row, uint32_t colour) {
    const int cx = wl::kTargetBuffs.x + column * wl::kTargetBuffStep + wl::kTargetBuffSize / 2;
    const int cy = wl::kTargetBuffs.y + row * wl::kTargetBuffStep + wl::kTargetBuffSize / 2;
    return ShareOf(shot, cx - 2, cy - 2, cx + 3, cy + 3, [&](uint32_t p) { return NearColour(p, colour, 12); });
  };
  EXPECT_GE(middleShare(0, 0, sampleicons::kOarBuff.colour), 0.9) << "the buff in BufferFrame1";
  EXPECT_GE(middleShare(0, 1, sampleicons::kMireDebuff.colour), 0.9) << "the debuff in DebufferFrame1";
  EXPECT_LT(middleShare(1, 0, sampleicons::kOarBuff.colour), 0.1) << "BufferFrame2 empty";
  EXPECT_LT(middleShare(1, 1, sampleicons::kMireDebuff.colour), 0.1) << "DebufferFrame2 empty";
  // His look's portrait ("npc_head\\ferryman.tga") shown in the frame.
  const size_t listing = r.output.find(": log-windows\n");
  ASSERT_NE(listing, std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" TargetHeadIcon \"", listing), std::string::npos) << r.output.substr(listing);
}

// The teammate's head tooltip names his place: once his head shows (his record and his unit in
// view, the run script logs the tooltip of "TeammateHead1SelArea"), the test lets the mate leave
// view (the server's held step); frames later, his unit deleted, the tooltip still names his last
// coordinates, the cells of his record's last place (two cells south of the spawn point's).
TEST_F(ClientRunTest, AMateOutOfViewKeepsHisLastCoordinatesInHisHeadsTooltip) {
  worldSteps_ = "wait-window TeammateHead1Form\nwait-frames 10\nlog-tip TeammateHead1SelArea\nwait-frames 200\n"
                "log-tip TeammateHead1SelArea\n";
  const std::string tip = "run script: TeammateHead1SelArea tip ", created = "CreatePlayer: id 281474976711766";
  bool asked = false;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>&) {
    const std::string& out = *runOutput_;
    if (!asked && out.find(created) != std::string::npos && out.find(tip) != std::string::npos)
      ServerStep("mate-leave"), asked = true;
    return out.find("run script: done") != std::string::npos;
  }, nullptr, 10, "", HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  const std::string cells = "<br>(" + std::to_string(sampleworld::kPosition / 104) + ", " +
                            std::to_string(sampleworld::kPosition / 104 - 2) + ")\"";
  ASSERT_TRUE(InOrder(r.output, {tip, "DeletePlayer: id 281474976711766", tip})) << r.output;
  const size_t last = r.output.rfind(tip);
  const std::string line = r.output.substr(last, r.output.find('\n', last) - last);
  EXPECT_NE(line.find(cells), std::string::npos) << line;
  EXPECT_EQ(line.find(tip + "\"<br>"), std::string::npos) << "a place before the coordinates: " << line;
}

// The role's head shows its achievement badge ("PlayerAchvLevel": the sample server's 50 points, the
// level table's second badge, its generated texture's middle texels in the silver metal), and an
// offline mate's head turns grey: once his head shows (shot "mate-online", the tooltip logged),
// the test sends the server's held step "mate-offline" (9261); frames later (shot "mate-offline")
// his head form draws through its canvas with the grey canvas effect: his life bar's fill
// ("TeammateHead1LifeBar", kept at 70 of 100) is the generated bar's texels online and their
// luminance (the effect's weights) in every channel offline.
TEST_F(ClientRunTest, TheRolesHeadShowsItsBadgeAndAnOfflineMatesHeadDrawsGrey) {
  worldSteps_ = "wait-window TeammateHead1Form\nwait 6\nwait-frames 20\nshot mate-online\n"
                "log-tip TeammateHead1SelArea\nwait-frames 120\nshot mate-offline\n";
  const std::string tip = "run script: TeammateHead1SelArea tip ";
  bool asked = false;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>&) {
    const std::string& out = *runOutput_;
    if (!asked && out.find(tip) != std::string::npos) ServerStep("mate-offline"), asked = true;
    return out.find("run script: done") != std::string::npos;
  }, nullptr, 10, "", HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  ASSERT_TRUE(asked) << r.output;
  using namespace sampleframe;
  namespace wl = worldlayouts;
  const int inset = wl::kHeadBarInset;
  const int left = wl::kMateHeadX + wl::kMateLifeBar.x + inset, top = wl::kMateHeadY + wl::kMateLifeBar.y + inset;
  const int width = wl::kMateLifeBar.w - 2 * inset, rows = wl::kMateLifeBar.h - 2 * inset;
  ASSERT_EQ(rows, kLifeBar.h) << "a texel a row";
  const int fill = int(std::lround(double(width) * sampleworld::kMateHp / 100.0));
  const auto grey = [](uint32_t c) {
    const double g = canvasfx::kGrey[0] * (c >> 16 & 0xFF) + canvasfx::kGrey[1] * (c >> 8 & 0xFF) + canvasfx::kGrey[2] * (c & 0xFF);
    const uint32_t v = uint32_t(std::lround(g));
    return v << 16 | v << 8 | v;
  };
  for (const bool offline : {false, true}) {
    const Picture shot = ReadPng(root_ / "shots" / (offline ? "mate-offline.png" : "mate-online.png"));
    ASSERT_EQ(shot.width, 1024u);
    int wrong = 0;
    for (int j = 0; j < rows; ++j) {
      const uint32_t texel = ImageTexel(kLifeBar, kLifeBar.w / 2, j) & 0xFFFFFFu;
      const uint32_t want = offline ? grey(texel) : texel;
      for (int x = left; x < left + fill - 2; ++x) {
        const uint32_t got = shot.At(x, top + j);
        for (int shift = 0; shift < 24; shift += 8)
          if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 4) {
            if (++wrong <= 3)
              ADD_FAILURE() << (offline ? "offline" : "online") << " at " << x << "," << top + j << ": " << std::hex << got
                            << " for " << want;
            break;
          }
      }
    }
    EXPECT_EQ(wrong, 0) << (offline ? "offline" : "online") << ": the fill's " << fill << " columns";
    if (offline) continue;
    // The badge's middle four texels, drawn a texel a pixel.
    const samplebadges::Badge& silver = samplebadges::kBadges[1];
    ASSERT_EQ(wl::kAchvBadgeSide, samplebadges::kSide);
    const int bx = wl::kShown[0].x + wl::kHeadAchvBadge.x + samplebadges::kSide / 2 - 1;
    const int by = wl::kShown[0].y + wl::kHeadAchvBadge.y + samplebadges::kSide / 2 - 1;
    for (int y = by; y < by + 2; ++y)
      for (int x = bx; x < bx + 2; ++x) {
        const uint32_t got = shot.At(x, y);
        for (int shift = 0; shift < 24; shift += 8)
          EXPECT_NEAR(int(got >> shift & 0xFF), int(silver.metal >> shift & 0xFF), 6)
              << "the badge at " << x << "," << y << ": " << std::hex << got;
      }
  }
}

// The main player's name stands over its head: the sample characters carry a collision sphere over
// head and hands, whose top the name plate hangs from, and the plate's colour (white, the default
// style; the anti-aliased strokes of a 12 pixel font reach 235 and more on every channel, which
// nothing else in the world does) appears in the band the world camera shows above the head and
// nowhere below the feet. The sample server scars the role (a family war's scar in its state
// list): the scripts' scar state puts the flag icon ("Plates.ScarFlag", the generated pennant's red)
// on the plate's left column, left of the head beside the name, and the family's flag character in the
// "Scar" style's orange (FFFF6020 in "ZQFontConfig") left of it; nothing of either on the right.
TEST_F(ClientRunTest, TheMainPlayersNameStandsOverItsHead) {
  const auto white = [](uint32_t pixel) {
    return (pixel >> 16 & 0xFF) >= 235 && (pixel >> 8 & 0xFF) >= 235 && (pixel & 0xFF) >= 235;
  };
  const auto flag = [](uint32_t pixel) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(pixel >> shift & 0xFF) - int(sampleplates::kScarFlag >> shift & 0xFF)) > 3) return false;
    return true;
  };
  // The pennant's red texels, nearly all of them.
  const int flagTexels = sampleplates::ColourCount(sampleplates::kScarLeft, sampleplates::kScarFlag) * 4 / 5;
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1];
  const float ground = mapgen::SampleWorldHeight(sx, sy);
  // The sphere's top lies between the head's top and the bound of head and hands around it.
  const ScreenPoint head = ProjectFromSpawn(sx, sy, ground + kHumanoidHeight);
  const ScreenPoint high = ProjectFromSpawn(sx, sy, ground + kHumanoidHeight + 80.0f);
  const ScreenPoint feet = ProjectFromSpawn(sx, sy, ground);
  const int top = high.y - 40, bottom = head.y, left = head.x - 80, right = head.x + 80;
  const auto count = [&](const Picture& shot, int y0, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(767, y1); ++y)
      for (int x = std::max(0, left); x <= std::min(1023, right); ++x) n += white(shot.At(x, y)) ? 1 : 0;
    return n;
  };
  const auto orange = [](uint32_t pixel) {
    const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
    return r >= 235 && g >= 0x60 - 16 && g <= 0x60 + 16 && b <= 0x20 + 16;
  };
  // The pixels of a kind in the band, left or right of the head.
  const auto inBand = [&](const Picture& shot, int x0, int x1, const auto& is) {
    int n = 0;
    for (int y = std::max(0, top); y <= std::min(767, bottom); ++y)
      for (int x = std::max(0, x0); x <= std::min(1023, x1); ++x) n += is(shot.At(x, y)) ? 1 : 0;
    return n;
  };
  const auto flags = [&](const Picture& shot, int x0, int x1) { return inBand(shot, x0, x1, flag); };
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    if (world.empty()) return false;
    const Picture shot = ReadPng(world.back());
    return count(shot, top, bottom) >= 10 && flags(shot, left, head.x) >= flagTexels;
  });
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(list.back());  // the newest frame finished when the run stopped
  ASSERT_EQ(shot.width, 1024u);
  EXPECT_GE(count(shot, top, bottom), 10) << "the name between rows " << top << " and " << bottom;
  EXPECT_EQ(count(shot, feet.y + 4, feet.y + 80), 0) << "nothing of the plate below the feet";
  // The flag, whole or nearly, left of the head; none right of it.
  EXPECT_GE(flags(shot, left, head.x), flagTexels) << "the scar's flag left of " << head.x << " in rows " << top << ".."
                                            << bottom;
  EXPECT_EQ(flags(shot, head.x + 1, right), 0);
  // The flag's character stands left of the plate's widest line (the family's, "<青山>").
  EXPECT_GE(inBand(shot, left - 30, head.x, orange), 3) << "the family's flag";
  EXPECT_EQ(inBand(shot, head.x + 1, right, orange), 0);
}

// A second into the world the scripts load "SampleLayout.fcf": in a canvas window, a horizontal box
// of three containers (the first customized with margins) in the three row colours at the rects
// the box gives them, which the run script's log-windows lists. The run script then drags the
// form's grip 40 pixels to the left: the form widens by 40 to the left, the canvas and the box
// follow, and the two shared containers take the new width between them.
TEST_F(ClientRunTest, TheSampleLayoutBoxArrangesItsContainersAndTheGripWidensIt) {
  sampleForms_ = true;
  namespace sl = samplelayoutform;
  // (A click on the form's top edge raises it over the bag, should the bag have opened after it.)
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait-window " + std::string(sl::kGrip) +
                "\nclick-at " + std::to_string(sl::kFormRect.x + sl::kFormRect.w / 2) + " " + std::to_string(sl::kFormRect.y + 1) +
                "\nwait 2\nwait-frames 20\nlog-windows\ndrag " + sl::kGrip + " -40 0\nwait 1\nwait-frames 20\nlog-windows\nwait 30\n";
  const uint32_t colours[3] = {sampleframe::kLineEvenCentre & 0xFFFFFFu, sampleframe::kLineOddCentre & 0xFFFFFFu,
                               sampleframe::kLineSelectCentre & 0xFFFFFFu};
  const auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
    return true;
  };
  // A cell's screen rect for a form at formX, formWidth wide.
  const auto cellOnScreen = [](int index, int formX, int formWidth) {
    layoutmanifest::Rect r = sl::CellRect(index, formWidth);
    r.x += formX + sl::kInset, r.y += sl::kFormRect.y + sl::kInset;
    return r;
  };
  // Every cell's colour two pixels inside its corners and at its middle, and the skin's light
  // border one pixel inside the form's left edge.
  const auto shows = [&](const Picture& p, int formX, int formWidth) {
    if (p.width != 1024 || p.height != 768) return false;
    for (int i = 0; i < 3; ++i) {
      const layoutmanifest::Rect r = cellOnScreen(i, formX, formWidth);
      for (const auto& [x, y] : {std::pair{r.x + 2, r.y + 2}, std::pair{r.x + r.w - 3, r.y + r.h - 3},
                                 std::pair{r.x + r.w / 2, r.y + r.h / 2}})
        if (!near(p.At(x, y), colours[i])) return false;
    }
    return near(p.At(formX + 1, sl::kFormRect.y + sl::kFormRect.h / 2), sampleframe::kBorder & 0xFFFFFFu);
  };
  const int narrowX = sl::kFormRect.x, narrowW = sl::kFormRect.w;
  const int wideX = narrowX - 40, wideW = narrowW + 40;
  bool narrowSeen = false, wideSeen = false;
  size_t scanned = 0;  // the world frames looked at so far
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; scanned < world.size() && !wideSeen; ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (!narrowSeen && shows(p, narrowX, narrowW)) narrowSeen = true;
      if (narrowSeen && shows(p, wideX, wideW)) wideSeen = true;
    }
    return wideSeen;
  }, ": wait 30");  // the run script's last step
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxLuaLoadForm SampleLayout.fcf "})) << r.output;
  EXPECT_EQ(r.output.find("AxLuaLoadForm SampleLayout.fcf 0"), std::string::npos) << r.output;
  // The two window lists: the cells at the box's rects before the drag, then at the wider ones.
  const auto listed = [&](int formX, int formWidth) {
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i) {
      const layoutmanifest::Rect c = cellOnScreen(i, formX, formWidth);
      lines.push_back("SampleLayoutCell" + std::to_string(i) + " \"\" [" + std::to_string(c.x) + " " +
                      std::to_string(c.y) + " " + std::to_string(c.w) + " " + std::to_string(c.h) + "]");
    }
    return lines;
  };
  std::vector<std::string> both = listed(narrowX, narrowW);
  for (const std::string& line : listed(wideX, wideW)) both.push_back(line);
  EXPECT_TRUE(InOrder(r.output, both)) << r.output;
  EXPECT_TRUE(narrowSeen) << "the three colours at the box's rects in the form at " << narrowX;
  EXPECT_TRUE(wideSeen) << "the three colours at the wider rects in the form at " << wideX;
}

// With the layout sample the scripts open the pull-down list sample "SamplePulldown.fcf", which the
// client's sample hook fills with 300 entries on no more than its eight cached "__pb__" bars. The
// run script presses the list's scroll bar track (a page down), then clicks the bar in the list's
// middle: the hook, as the list's select handler, puts "选中 <title>" in the bar's content and
// the bar opens, taller by its content; log-windows lists it. In the frame every bar shows the
// closed tab ("Frame.TabOff", image 52); over the opened one the highlight (image 56, the skin's
// glow) lights its edge and leaves its content readable: the selected entry's line shows.
TEST_F(ClientRunTest, ThePulldownSampleScrollsAndOpensABarOnItsCachedBars) {
  sampleForms_ = true;
  namespace sp = samplepulldownlayout;
  const int listX = sp::kFormRect.x + sp::kListRect.x, listY = sp::kFormRect.y + sp::kListRect.y;
  const int trackX = listX + sp::kListRect.w - sp::kScrollBarWidth / 2, trackY = listY + sp::kListRect.h - 44;
  const int barX = listX + 60, barY = listY + sp::kListRect.h / 2;
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait-window " + std::string(sp::kList) +
                "\nwait 1\nclick-at " + std::to_string(trackX) + " " + std::to_string(trackY) + "\nwait 0.5\nclick-at " +
                std::to_string(barX) + " " + std::to_string(barY) + "\nwait 1\nwait-frames 20\nlog-windows\nwait 30\n";
  size_t atMark = 0;
  std::vector<fs::path> frames;
  const RunResult r = RunIntoTheWorld(2, frames, nullptr, [&](const std::vector<fs::path>& world) {
    if (atMark == 0) atMark = world.size();
    return world.size() >= atMark + 2;
  }, ": wait 30");  // the run script's last step
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("AxLuaLoadForm SamplePulldown.fcf "), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("AxLuaLoadForm SamplePulldown.fcf 0"), std::string::npos) << r.output;
  // The hook's lines: the entries on the cached bars, then the selection, past the first page.
  int bars = -1, selected = -1, barsAtSelection = -1;
  const size_t filled = r.output.find("sample pulldown: 300 entries in ");
  ASSERT_NE(filled, std::string::npos) << r.output;
  std::sscanf(r.output.c_str() + filled, "sample pulldown: 300 entries in %d bars", &bars);
  EXPECT_GE(bars, 1);
  EXPECT_LE(bars, sp::kCache);
  const std::string title = "\xE6\x88\x90\xE5\xB0\xB1 ";  // "成就 " as the log writes it (UTF-8)
  const std::string picked = "\xE9\x80\x89\xE4\xB8\xAD ";  // "选中 " as the log writes it (UTF-8)
  const std::string mark = "sample pulldown: " + picked + title;
  const size_t chosen = r.output.find(mark);
  ASSERT_NE(chosen, std::string::npos) << r.output;
  std::sscanf(r.output.c_str() + chosen + mark.size(), "%d in %d bars", &selected, &barsAtSelection);
  EXPECT_GT(selected, sp::kListRect.h / sp::kBarHeight + 1) << "scrolled past the first page";
  EXPECT_GE(barsAtSelection, 1);
  EXPECT_LE(barsAtSelection, sp::kCache);
  const std::string shown = "SamplePulldownSelected \"" + picked + title + std::to_string(selected) + "\"";
  EXPECT_TRUE(InOrder(r.output, {"log-windows", shown})) << r.output;
  // The bars log-windows lists: the opened one taller than a bar, the others a bar high.
  struct Bar {
    int x = 0, y = 0, w = 0, h = 0;
  };
  std::vector<Bar> listed;
  const size_t windows = r.output.find(": log-windows\n");
  ASSERT_NE(windows, std::string::npos);
  const std::string barMark = "__pb__ \"\" [";
  for (size_t at = r.output.find(barMark, windows); at != std::string::npos; at = r.output.find(barMark, at + 1)) {
    Bar b;
    if (std::sscanf(r.output.c_str() + at + barMark.size(), "%d %d %d %d", &b.x, &b.y, &b.w, &b.h) != 4) continue;
    if (b.x != listX) continue;  // a content table
    listed.push_back(b);
  }
  ASSERT_FALSE(listed.empty()) << r.output;
  EXPECT_LE(listed.size(), size_t(sp::kCache));
  const auto open = std::find_if(listed.begin(), listed.end(), [](const Bar& b) { return b.h > sp::kBarHeight; });
  ASSERT_NE(open, listed.end()) << r.output;
  EXPECT_TRUE(barX >= open->x && barX < open->x + open->w && barY >= open->y && barY < open->y + open->h);
  if (r.output.find("drawing backend unavailable") != std::string::npos) GTEST_SKIP() << "no frames";
  ASSERT_FALSE(frames.empty());
  const Picture p = ReadPng(frames.back());
  ASSERT_EQ(p.width, 1024u);
  // A tab face's colour: each channel between the gradient's top and bottom (two steps of slack).
  const auto inFace = [](uint32_t pixel, const sampleframe::Gradient& g) {
    for (int shift : {16, 8, 0}) {
      const int c = int(pixel >> shift & 0xFF), a = int(g.top >> shift & 0xFF), b = int(g.bottom >> shift & 0xFF);
      if (c < std::min(a, b) - 2 || c > std::max(a, b) + 2) return false;
    }
    return true;
  };
  // The opened bar: its own face left of the rewards (moved below the content), clear of the glow
  // along its edges; gold at its top edge; the selected line's glyphs, lighter than any face, in
  // the content's rectangle.
  const uint32_t openPixel = p.At(open->x + 33, open->y + open->h - 8);
  EXPECT_TRUE(inFace(openPixel, sampleframe::kTabOffFace)) << std::hex << openPixel;
  const uint32_t edge = p.At(open->x + open->w / 2, open->y + 1);
  const int er = int(edge >> 16 & 0xFF), eg = int(edge >> 8 & 0xFF), eb = int(edge & 0xFF);
  EXPECT_TRUE(er >= 150 && er > eg && eg > eb) << "the glow along the opened bar's top: " << std::hex << edge;
  const std::string lineMark = shown + " [";
  const size_t lineAt = r.output.find(lineMark);
  ASSERT_NE(lineAt, std::string::npos) << r.output;
  Bar line;
  ASSERT_EQ(std::sscanf(r.output.c_str() + lineAt + lineMark.size(), "%d %d %d %d", &line.x, &line.y, &line.w, &line.h), 4);
  int glyphs = 0;
  for (int y = line.y; y < line.y + line.h; ++y)
    for (int x = line.x; x < std::min(line.x + line.w, open->x + open->w); ++x) {
      const uint32_t c = p.At(x, y);
      glyphs += (c >> 16 & 0xFF) > 0xC0 && (c >> 8 & 0xFF) > 0xC0 && (c & 0xFF) > 0xC0 ? 1 : 0;
    }
  EXPECT_GE(glyphs, 10) << "the selected entry's line in the opened bar";
  int closedSeen = 0;
  for (const Bar& b : listed) {
    if (b.h != sp::kBarHeight || b.y < listY || b.y + b.h > listY + sp::kListRect.h) continue;
    // Left of the rewards, below the icon: the bar's own picture.
    const uint32_t pixel = p.At(b.x + 33, b.y + b.h - 4);
    EXPECT_TRUE(inFace(pixel, sampleframe::kTabOffFace)) << std::hex << pixel << " at " << std::dec << b.y;
    ++closedSeen;
  }
  EXPECT_GE(closedSeen, 1);
}

// A second into the world the scripts load "SampleLines.fcf", add its twelve lines and scroll the
// list smoothly to the last line's bottom, logging the arrival (1110) once; the run script then
// holds the left button down on the touch box a while and releases it, and the scripts log its
// 103. A frame shows the last line's colour at the list's bottom with the line before it above;
// one drawn while the button is held shows the box's pushed image.
TEST_F(ClientRunTest, TheSampleLineListScrollsToItsLastLineAndTheTouchBoxReportsItsClick) {
  sampleForms_ = true;
  namespace sl = samplelineslayout;
  const std::string touch = sl::kTouch;
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait-window " + touch +
                "\nwait 4\npress " + touch + "\nwait 1\nwait-frames 20\nrelease " + touch + "\nwait 1\nwait 30\n";
  const auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
    return true;
  };
  const auto pushed = [](uint32_t pixel) { return InImageColumn(sampleframe::kButtonPush, pixel, 2, 2); };
  const int listX = sl::kFormRect.x + sl::kListRect.x, listBottom = sl::kFormRect.y + sl::kListRect.y + sl::kListRect.h;
  const int x = listX + sl::kListRect.w / 4;
  // The last line fills the list's lowest kLineHeight rows; the eleventh (even colour) ends kLineSpace above it.
  const auto lastAtBottom = [&](const Picture& p) {
    const uint32_t last = sampleframe::kLineSelectCentre & 0xFFFFFFu, even = sampleframe::kLineEvenCentre & 0xFFFFFFu;
    return p.width == 1024 && p.height == 768 && near(p.At(x, listBottom - 3), last) &&
           near(p.At(x, listBottom - sl::kLineHeight + 2), last) &&
           near(p.At(x, listBottom - sl::kLineHeight - sl::kLineSpace - 3), even);
  };
  const int boxX = sl::kFormRect.x + sl::kTouchRect.x + sl::kTouchRect.w / 4;
  const int boxY = sl::kFormRect.y + sl::kTouchRect.y + sl::kTouchRect.h / 2;
  bool bottomSeen = false, pushedSeen = false;
  size_t scanned = 0;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; scanned < world.size(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width != 1024 || p.height != 768) continue;
      if (lastAtBottom(p)) bottomSeen = true;
      if (pushed(p.At(boxX, boxY))) pushedSeen = true;
    }
    return bottomSeen && pushedSeen;
  }, "SampleLines_OnMsg 103");
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxLuaLoadForm SampleLines.fcf ", "SampleLines added 12",
                                 "SampleLines_OnMsg 1110 SampleLinesList", "SampleLines_OnMsg 103 SampleLinesTouch"}))
      << r.output;
  EXPECT_EQ(r.output.find("AxLuaLoadForm SampleLines.fcf 0"), std::string::npos) << r.output;
  const size_t arrival = r.output.find("SampleLines_OnMsg 1110");
  EXPECT_EQ(r.output.find("SampleLines_OnMsg 1110", arrival + 1), std::string::npos) << "1110 once";
  const size_t click = r.output.find("SampleLines_OnMsg 103");
  EXPECT_EQ(r.output.find("SampleLines_OnMsg 103", click + 1), std::string::npos) << "one click, one 103";
  EXPECT_TRUE(bottomSeen) << "the last line's colour at the list's bottom, the line before it above";
  EXPECT_TRUE(pushedSeen) << "the touch box's pushed image while the button is held";
}

// The sample NPC enters the world: the server names it in a brief list after the quest
// information, the client asks for its full record (16231, which the server logs), builds it
// ("NpcEnter" from the scripts) 500 units from the main player and draws its blue body to the
// right of the main player's, 1.5 times the body's size (its decoration's scale): the clothes'
// top stands where the scaled body puts it, well above where the body's own size would; its
// quest head icon stands over its name.
// Two seconds in, the scripts load their own form "ScriptSample.fcf" and open it: its colour fills
// its layout rectangle; one click on its button (injected on SIGUSR1 at the button's middle) reaches
// the form's handler as 401, which closes the form, and its colour goes.
// With it they load "SampleSlots.fcf" and fill its first slot with goods 1 (icon "blue", count 5)
// whose cool-down has 300 of 1000 seconds to run: the sweep uncovers 70 % of the icon clockwise
// from straight down, the rest stays under black at alpha 0.7 (the icon's colour times 0.3).
// And "SampleWidgets.fcf": three list rows, the combo at index 1, the box checked and the bar at
// 3 of 5, read back into the log and drawn.
TEST_F(ClientRunTest, TheSampleNpcEntersTheWorldAndIsDrawnBesideThePlayer) {
  sampleForms_ = true;
  const auto blue = [](uint32_t pixel) {
    const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
    return b > r + 40 && b > g + 40;
  };
  // The NPC's chest, half way up its clothes.
  const ScreenPoint chest = ProjectSampleNpcPoint((kClothesBottom + kClothesTop) * 0.5f);
  const ScreenPoint scaledTop = ProjectSampleNpcPoint(kClothesTop);
  const ScreenPoint ownTop = ProjectSampleNpcPoint(kClothesTop, 1.0f);
  const int gap = ownTop.y - scaledTop.y;
  ASSERT_GE(gap, 8) << "the two sizes far enough apart to tell";
  // The scripts' form and its button, where the layout puts them; the probes are on the skin panel's
  // light border along the form's four edges (the frame's second ring), clear of the button.
  const layoutmanifest::Rect form = scriptsamplelayout::kFormRect, button = scriptsamplelayout::kButtonRect;
  const int clickX = form.x + button.x + button.w / 2, clickY = form.y + button.y + button.h / 2;
  const std::vector<std::pair<int, int>> formProbes = {
      {form.x + form.w / 2, form.y + 1}, {form.x + form.w / 2, form.y + form.h - 2}, {form.x + 1, form.y + form.h / 2},
      {form.x + form.w - 2, form.y + form.h / 2}};
  const auto formShown = [&](const Picture& p) {
    if (p.width != 1024 || p.height != 768) return false;
    for (const auto& [x, y] : formProbes)
      for (int shift : {16, 8, 0})
        if (std::abs(int(p.At(x, y) >> shift & 0xFF) - int(sampleframe::kBorder >> shift & 0xFF)) > 3) return false;
    return true;
  };
  // The first slot's goods button: the container inset by its margin of 1. A probe half way out
  // from the centre in the middle of the covered angles (0.7 to 1 of the turn, direction
  // (sin a, cos a) with y down) and one in the middle of the uncovered ones.
  const layoutmanifest::Rect slotsForm = sampleslotslayout::kFormRect, slot = sampleslotslayout::kSlotRect;
  const float half = (slot.w - 2) * 0.5f;
  const float cx = slotsForm.x + slot.x + 1 + half, cy = slotsForm.y + slot.y + 1 + half;
  const auto probe = [&](float turn) {
    const float a = turn * 2.0f * float(M_PI);
    return std::pair<int, int>{int(std::lround(cx + 0.5f * half * std::sin(a))),
                               int(std::lround(cy + 0.5f * half * std::cos(a)))};
  };
  const std::pair<int, int> covered = probe(0.85f), uncovered = probe(0.35f);
  const uint32_t goodsIcon = sampleicons::kGoods.colour & 0xFFFFFFu;
  const auto scaled = [](uint32_t c, float f) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) out |= uint32_t(std::lround(float(c >> shift & 0xFF) * f)) << shift;
    return out;
  };
  const auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 4) return false;
    return true;
  };
  const auto slotShown = [&](const Picture& p) {
    return p.width == 1024 && p.height == 768 && near(p.At(uncovered.first, uncovered.second), goodsIcon) &&
           near(p.At(covered.first, covered.second), scaled(goodsIcon, 0.3f));
  };
  std::atomic<bool> slotSeen{false};
  // The sample widgets: the bar filled with the skin's experience fill over 60 % of its width
  // (within 2 px) and its dark back past it; the checked box shows the skin's gold tick.
  const layoutmanifest::Rect widgetsForm = samplewidgetslayout::kFormRect, bar = samplewidgetslayout::kBarRect,
                             box = samplewidgetslayout::kCheckRect;
  const int barX = widgetsForm.x + bar.x, barY = widgetsForm.y + bar.y + bar.h / 2, barFill = bar.w * 3 / 5;
  const auto fill = [](uint32_t pixel) { return InImageColumn(sampleframe::kExpBar, pixel, 3); };
  const auto back = [](uint32_t pixel) {
    for (int shift : {16, 8, 0})
      if (int(pixel >> shift & 0xFF) >= 0x40) return false;
    return true;
  };
  const auto ticked = [&](const Picture& p) {
    const int x0 = widgetsForm.x + box.x, y0 = widgetsForm.y + box.y;
    return ShareOf(p, x0, y0, x0 + box.w, y0 + box.h, [&](uint32_t px) {
             return near(px, sampleframe::kMarkGold & 0xFFFFFFu);
           }) >= 0.01;
  };
  const auto widgetsShown = [&](const Picture& p) {
    return p.width == 1024 && p.height == 768 && fill(p.At(barX + 3, barY)) && fill(p.At(barX + barFill - 3, barY)) &&
           back(p.At(barX + barFill + 3, barY)) && back(p.At(barX + bar.w - 3, barY)) && ticked(p);
  };
  std::atomic<bool> widgetsSeen{false};
  // One click once a frame shows the form (another only if it still stands twenty seconds later: a
  // slow client writes every tenth frame).
  std::atomic<bool> sampleSeen{false}, sampleGone{false}, done{false};
  std::atomic<int> clicks{0};
  std::thread clicker([&] {
    int waited = 0;
    for (int i = 0; i < 600 && !done; ++i) {
      usleep(200000);
      if (!sampleSeen || sampleGone || runPid_ <= 0) continue;
      if (clicks == 0 || ++waited >= 100) {
        kill(runPid_, SIGUSR1);
        ++clicks;
        waited = 0;
      }
    }
  });
  // The newest frame finished when the run stopped, or the newest before it that the ferryman's
  // hailing bubble (drawn over his plate five seconds in every eight) leaves clear.
  const auto hailing = [&](const Picture& p) {
    int n = 0;
    for (int y = std::max(0, scaledTop.y - 150); y < std::min(int(p.height), scaledTop.y); ++y)
      for (int x = std::max(0, chest.x - 80); x <= std::min(int(p.width) - 1, chest.x + 80); ++x)
        n += NearColour(p.At(x, y), samplebubble::kPaper & 0xFFFFFFu, 6) ? 1 : 0;
    return n >= 10;
  };
  // Its camp state came with its record: the quest to hand in marks it (state 1), and the scripts'
  // first head icon ("Plates.QuestMark", a gold disc of 16 x 16) stands over its name. (A bubble
  // fading in or out covers part of it without its paper's own colour: such frames are passed by
  // too.)
  const int markTexels = sampleplates::ColourCount(0, sampleplates::kQuestMark);
  const auto iconTexels = [&](const Picture& p) {
    int n = 0;
    for (int y = std::max(0, scaledTop.y - 110); y < std::min(int(p.height), scaledTop.y); ++y)
      for (int x = std::max(0, chest.x - 30); x <= std::min(int(p.width) - 1, chest.x + 30); ++x)
        n += NearColour(p.At(x, y), sampleplates::kQuestMark, 24) ? 1 : 0;
    return n;
  };
  size_t sampleFrame = 0;  // the first world frame that shows the form
  fs::path sampleShot;     // that frame
  std::vector<fs::path> list;
  // The unit tip's arrow form, shot 0.6 s of the client's clock after it shows (faded in by then,
  // however few frames a slow client draws in its ten seconds).
  worldSteps_ = "wait-window HelpTipArrow\nwait 0.6\nshot arrow-tip\n";
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (size_t i = sampleSeen ? sampleFrame + 1 : 0; i < world.size() && !sampleGone; ++i) {
      const bool shown = formShown(ReadPng(world[i]));
      if (!sampleSeen && shown) sampleSeen = true, sampleFrame = i, sampleShot = world[i];
      else if (sampleSeen && !shown && clicks > 0) sampleGone = true;
    }
    if (!slotSeen && !world.empty() && slotShown(ReadPng(world.back()))) slotSeen = true;
    if (!widgetsSeen && !world.empty() && widgetsShown(ReadPng(world.back()))) widgetsSeen = true;
    if (!(sampleGone && slotSeen && widgetsSeen && !world.empty() &&
          runOutput_->find("run script: shot arrow-tip") != std::string::npos))
      return false;
    // Until a frame shows him clear of his bubbles with his mark over him (a loaded client's few
    // late frames may all fall in the hailing's five seconds of eight).
    const Picture newest = ReadPng(world.back());
    return blue(newest.At(chest.x, chest.y)) && !hailing(newest) && iconTexels(newest) >= markTexels * 3 / 4;
  }, nullptr, 10, "GE_SIGNAL_CLICK=" + std::to_string(clickX) + "," + std::to_string(clickY) + " ");
  done = true;
  clicker.join();
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "FireEvent NpcEnter", "[Script] 100 NpcEnter: id 562949953423223"}))
      << r.output;
  // The scripts' form: loaded with a handle, seen in its colour, clicked once, closed by its handler.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxLuaLoadForm ScriptSample.fcf ", "ScriptSample_OnMsg 401 "}))
      << r.output;
  EXPECT_EQ(r.output.find("AxLuaLoadForm ScriptSample.fcf 0"), std::string::npos) << r.output;
  EXPECT_TRUE(sampleSeen) << "the form's colour inside " << form.x << "," << form.y << " " << form.w << "x" << form.h;
  // Its content: the caption in the caption style's gold on the skin's title strip, the line that
  // says what it is and the line the scripts fill with its handle and message count (0 at first,
  // counted again at the click), in the label style's colour.
  EXPECT_TRUE(InOrder(r.output, {"AxLuaLoadForm ScriptSample.fcf ", U8(u8"ScriptSampleInfo 窗体 "), U8(u8"，消息 0 条"),
                                 "ScriptSample_OnMsg 401 ", "ScriptSampleInfo "}))
      << r.output;
  if (!sampleShot.empty()) {
    // GE_KEEP_SAMPLE_FRAME=<file> keeps the frame to look at.
    if (const char* keep = std::getenv("GE_KEEP_SAMPLE_FRAME"))
      fs::copy_file(sampleShot, keep, fs::copy_options::overwrite_existing, ec_);
    const Picture p = ReadPng(sampleShot);
    const auto inForm = [&](const layoutmanifest::Rect& rect, auto test) {
      return ShareOf(p, form.x + rect.x, form.y + rect.y, form.x + rect.x + rect.w - 1, form.y + rect.y + rect.h - 1,
                     test);
    };
    const auto gold = [](uint32_t c) {
      const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
      return r >= 0xD8 && g >= 0xB0 && g <= 0xE8 && b >= 0x50 && b <= 0xA8;
    };
    const auto label = [&](uint32_t c) { return near(c, 0xF0E8D0u); };
    EXPECT_GT(inForm(scriptsamplelayout::kTitleRect, gold), 0.02) << sampleShot;
    // (Glyph cores only: a line of 12-pixel text holds the style's own colour in a few pixels.)
    EXPECT_GT(inForm(scriptsamplelayout::kAboutRect, label), 0.002) << sampleShot;
    EXPECT_GT(inForm(scriptsamplelayout::kInfoRect, label), 0.002) << sampleShot;
  }
  EXPECT_TRUE(sampleGone) << "the form closed on its button";
  EXPECT_EQ(clicks, 1) << "one click closes it";
  // The sample slots: loaded, filled by the scripts, the cool-down drawn over the icon.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxLuaLoadForm SampleSlots.fcf ", "SampleSlots filled "}))
      << r.output;
  EXPECT_TRUE(slotSeen) << "icon at " << uncovered.first << "," << uncovered.second << ", covered at "
                        << covered.first << "," << covered.second;
  // The sample widgets: filled by the scripts, read back, the bar and the check box drawn.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxLuaLoadForm SampleWidgets.fcf ",
                                 "SampleWidgets filled -1 1 true"}))
      << r.output;
  EXPECT_TRUE(widgetsSeen) << "bar at " << barX << "," << barY << " filled " << barFill << " px";
  // The quest information brings experience: its event and its battle hint reach the scripts.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 MainPlayerGainExp 3 120",
                                 "AxAddBattleHint 2 " + U8(u8"获得经验值120")}))
      << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the sample NPC is asked for"), std::string::npos) << log;
  ASSERT_FALSE(list.empty());
  Picture shot = ReadPng(list.back());
  for (auto it = list.rbegin(); (hailing(shot) || iconTexels(shot) < markTexels * 3 / 4) && ++it != list.rend();)
    shot = ReadPng(*it);
  ASSERT_EQ(shot.width, 1024u);
  ASSERT_FALSE(hailing(shot)) << "every frame shows the ferryman's bubble";
  ASSERT_TRUE(blue(shot.At(chest.x, chest.y))) << "the chest at " << chest.x << "," << chest.y << ": " << std::hex
                                               << shot.At(chest.x, chest.y);
  // The clothes' top: the highest row of the blue run up the chest's column.
  int top = chest.y;
  while (top > 0 && blue(shot.At(chest.x, top - 1))) --top;
  EXPECT_LE(std::abs(top - scaledTop.y), gap / 4)
      << "clothes' top at row " << top << ", 1.5 times the size puts it at " << scaledTop.y << ", the own size at "
      << ownTop.y;
  EXPECT_FALSE(blue(shot.At(512, 384))) << "the main player stays in the middle";
  const int between = (512 + ProjectSampleNpcPoint(0.0f).x) / 2;
  EXPECT_FALSE(blue(shot.At(between, chest.y))) << "ground between them at " << between << "," << chest.y;
  const int icon = iconTexels(shot);
  EXPECT_GE(icon, markTexels * 3 / 4) << "the head icon above " << chest.x << "," << scaledTop.y;
  EXPECT_LE(icon, markTexels + 32) << "one icon";

  // The sample scripts' unit help tip (Quests.lua) points at the NPC, 170 above its feet and 40 to
  // either side, for ten seconds: the arrow form (160 x 48) stands left of that rectangle, its
  // middle level with it. The run script's shot 0.6 s after it showed (or another world frame)
  // shows the form faded in there, its tooltip centre below its text window.
  const ScreenPoint aim = ProjectSampleNpcPoint(170.0f / kSampleNpcScale);
  const worldlayouts::Layout& arrow = worldlayouts::kHelpTipStyles[1];
  const int arrowLeft = aim.x - 40 - arrow.w, arrowTop = aim.y - arrow.h / 2;
  const auto arrowShown = [&](const Picture& p) {
    return p.width == 1024 && ShareOf(p, arrowLeft + 4, arrowTop + 41, arrowLeft + arrow.w - 26, arrowTop + arrow.h - 5,
                                      [](uint32_t px) {
                                        return sampleframe::CanBeOver(sampleframe::kTooltipCentre, px);
                                      }) >= 0.9;
  };
  const fs::path tipShot = root_ / "shots" / "arrow-tip.png";
  bool arrowSeen = fs::exists(tipShot) && arrowShown(ReadPng(tipShot));
  for (size_t i = 0; i < list.size() && !arrowSeen; ++i) arrowSeen = arrowShown(ReadPng(list[i]));
  EXPECT_TRUE(arrowSeen) << "the unit tip's form at " << arrowLeft << "," << arrowTop;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 NpcEnter: id 562949953423223", "HelpTip unit 562949953423223 ",
                                 "HelpTipPopupAndPointAt ", "HelpTipArrow"}))
      << r.output;
  // The rectangle the scripts were given: the projected point less the half width.
  const size_t placed = r.output.rfind("HelpTipArrow ");
  ASSERT_NE(placed, std::string::npos);
  int rectX = 0, rectY = 0;
  ASSERT_EQ(std::sscanf(r.output.c_str() + placed, "HelpTipArrow %d %d", &rectX, &rectY), 2);
  EXPECT_LE(std::abs(rectX - (aim.x - 40)), 2) << rectX;
  EXPECT_LE(std::abs(rectY - aim.y), 2) << rectY;
  if (const char* keep = std::getenv("GE_KEEP_TIP_FRAMES"))
    for (const fs::path& frame : list)
      fs::copy_file(frame, fs::path(keep) / frame.filename(), fs::copy_options::overwrite_existing, ec_);
}

// The money drop the sample server lays with the quest information (23: 150 coins, 200 units nearer
// the camera and 200 to the right of the spawn point): the client builds it from the scripts'
// model ("Trophy\Money.nif", a stack of gold blocks 1.5 times its size), lets it fly and land
// with one drop sound, and draws it in its gold where the world camera shows that ground point.
// The gold: the model's colour, its red and green well above its blue as the sun lights it, and
// brighter than the path's earth. The same frames show the traced quest's trace in the trace window
// and, above the drop, its label "150文" in the goods caption.
TEST_F(ClientRunTest, AMoneyDropLandsBesideThePlayerInItsGold) {
  const auto gold = [](uint32_t pixel) {
    const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
    // The blue share of the lit colour is that of kMoneyColour, whatever the light's strength.
    const float blueShare = kMoneyColour[2] / kMoneyColour[0];
    return r > 120 && g > b + 40 && float(b) < float(r) * (blueShare + 0.25f) && r >= g;
  };
  const float dx = mapgen::kSampleSpawn[0] + 200.0f, dy = mapgen::kSampleSpawn[1] + 200.0f;
  const float ground = mapgen::SampleWorldHeight(dx, dy);
  const ScreenPoint middle = ProjectFromSpawn(dx, dy, ground + kMoneyHeight * 0.5f * 1.5f);
  const auto shows = [&](const Picture& shot) {
    int n = 0;
    for (int y = middle.y - 3; y <= middle.y + 3; ++y)
      for (int x = middle.x - 3; x <= middle.x + 3; ++x) n += gold(shot.At(x, y)) ? 1 : 0;
    return n >= 25;
  };
  // Its label "150文" (the labels always show with the ALT option's default): the caption's plate
  // (the skin's label plate, its dark centre translucent over the world, or the lighter one when
  // hovered) with white text, in the caption row above the point 30 pixels over the projected
  // ground point.
  const ScreenPoint foot = ProjectFromSpawn(dx, dy, ground);
  const auto plate = [](uint32_t pixel) {
    return sampleframe::CanBeOver(sampleframe::kLabelCentre, pixel & 0xFFFFFFu) ||
           sampleframe::CanBeOver(sampleframe::kLabelHoverCentre, pixel & 0xFFFFFFu);
  };
  const auto white = [](uint32_t pixel) {
    return (pixel >> 16 & 0xFF) >= 0xC0 && (pixel >> 8 & 0xFF) >= 0xC0 && (pixel & 0xFF) >= 0xC0;
  };
  struct LabelPixels {
    int plate = 0, text = 0;
  };
  const auto label = [&](const Picture& shot) {
    LabelPixels n;
    for (int y = std::max(0, foot.y - 30 - 60); y <= foot.y - 30; ++y)
      for (int x = std::max(0, foot.x - 40); x <= std::min(1023, foot.x + 40); ++x) {
        n.plate += plate(shot.At(x, y)) ? 1 : 0;
        n.text += white(shot.At(x, y)) ? 1 : 0;
      }
    return n;
  };
  const auto labelled = [&](const Picture& shot) {
    const LabelPixels n = label(shot);
    return n.plate >= 150 && n.text >= 12;
  };
  // The settings block traces the sample quest: with the quest information its trace shows in the
  // quest trace form's "TraceBigText": its finished mark and its hand-in line in the trace's
  // counter style "Default" (top FFFFFF down to E0D8C0), which the form's green does not reach.
  const auto traceColour = [](uint32_t pixel) {
    const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
    return r >= 0xE0 && g >= 0xD8 && b >= 0xC0;
  };
  // Its title is the quest's link in the finished quests' link style "QuestGreen" (its normal
  // entry's colour, near it where the glyphs are solid).
  const std::optional<uint32_t> linkRgb = StyleTopColour(data_ / "UI" / "Style" / "Default.fcf", "QuestGreen");
  ASSERT_TRUE(linkRgb.has_value());
  const auto linkColour = [&](uint32_t pixel) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(pixel >> shift & 0xFF) - int(*linkRgb >> shift & 0xFF)) > 16) return false;
    return true;
  };
  const int traceLeft = worldlayouts::kQuestTrace.x + worldlayouts::kTraceText.x;
  const int traceTop = worldlayouts::kQuestTrace.y + worldlayouts::kTraceText.y;
  struct TracePixels {
    int text = 0, link = 0;
  };
  const auto trace = [&](const Picture& shot) {
    TracePixels n;
    for (int y = traceTop; y < traceTop + worldlayouts::kTraceText.h; ++y)
      for (int x = traceLeft; x < traceLeft + worldlayouts::kTraceText.w; ++x) {
        n.text += traceColour(shot.At(x, y)) ? 1 : 0;
        n.link += linkColour(shot.At(x, y)) ? 1 : 0;
      }
    return n;
  };
  const auto traced = [&](const Picture& shot) {
    const TracePixels n = trace(shot);
    return n.text >= 12 && n.link >= 12;
  };
  const char* dropSound = "FMOD: start morvath_sound/sound/scene/money_drop";
  std::vector<fs::path> list;
  size_t worldFirst = 0;
  const RunResult r = RunIntoTheWorld(2, list, &worldFirst, [&](const std::vector<fs::path>& world) {
    if (world.size() < 2) return false;
    const Picture shot = ReadPng(world.back());
    return shows(shot) && traced(shot) && labelled(shot);
  }, dropSound);
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: a money drop of 150 lands beside the role"), std::string::npos) << log;
  // It lands once: one drop sound.
  const size_t landed = r.output.find(dropSound);
  ASSERT_NE(landed, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(dropSound, landed + 1), std::string::npos) << r.output;
  ASSERT_GE(list.size(), worldFirst + 2);
  const Picture shot = ReadPng(list.back());  // the newest frame finished when the run stopped
  ASSERT_EQ(shot.width, 1024u);
  EXPECT_TRUE(shows(shot)) << "the drop at " << middle.x << "," << middle.y << ": " << std::hex
                           << shot.At(middle.x, middle.y);
  // Only there: the ground beside it and the main player in the middle are not gold.
  EXPECT_FALSE(gold(shot.At(middle.x + 40, middle.y))) << std::hex << shot.At(middle.x + 40, middle.y);
  EXPECT_FALSE(gold(shot.At(512, 384))) << std::hex << shot.At(512, 384);
  const TracePixels traceSeen = trace(shot);
  EXPECT_TRUE(traced(shot)) << "the quest's trace in the trace window at " << traceLeft << "," << traceTop << ": "
                            << traceSeen.text << " text and " << traceSeen.link << " link pixels";
  const LabelPixels seen = label(shot);
  EXPECT_TRUE(labelled(shot)) << "the label above " << foot.x << "," << foot.y - 30 << ": " << seen.plate
                              << " plate and " << seen.text << " text pixels";
}

// Another player comes into view: with the NPC's brief the sample server sends the brief of the
// team mate ("同伴") two cells beside the main player; the client asks for its record (16201, code
// 111, which the server logs), builds it ("CreatePlayer" from the scripts) and draws its body on
// the left of the main player's; once a frame has shown it, its leave fades it out ("DeletePlayer").
TEST_F(ClientRunTest, ATeamMateComesIntoViewBesideThePlayerAndLeaves) {
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1] - 208.0f;
  const ScreenPoint chest = ProjectFromSpawn(sx, sy, mapgen::SampleWorldHeight(sx, sy) + kHumanoidHeight * 0.6f);
  // The body: neither the meadow's grass nor its sky.
  const auto body = [](uint32_t pixel) { return !IsGrass(pixel) && !IsMeadowSky(pixel); };
  bool seen = false, asked = false;
  size_t scanned = 0;
  std::vector<fs::path> list;
  // The mate stays until a frame has shown him (the server's held step), however slow the client:
  // then he leaves, and the run ends once the client has deleted him.
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; !asked && scanned < world.size(); ++scanned) seen = seen || body(ReadPng(world[scanned]).At(chest.x, chest.y));
    if (seen && !asked) ServerStep("mate-leave"), asked = true;
    return asked && runOutput_->find("DeletePlayer: id") != std::string::npos;
  }, nullptr, 10, "", HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the mate is asked for (111)"), std::string::npos) << log;
  // Its full state (16051) follows the record: the body drawn below is the refreshed character.
  EXPECT_NE(log.find("sample_server: the mate's full state is sent"), std::string::npos) << log;
  EXPECT_NE(log.find("sample_server: the mate leaves view"), std::string::npos) << log;
  // The mate's id 0x0001000000000456.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "CreatePlayer: id 281474976711766", "DeletePlayer: id 281474976711766"}))
      << r.output;
  EXPECT_TRUE(seen) << "the mate's body at " << chest.x << "," << chest.y;
}

// The name plates of the sample world: the ferryman's plate holds his name, his title from his record
// ("<渡口>", the bracketed second line) and, above them, the quest mark the scripts name for a quest
// to hand in ("Plates.QuestMark", the generated art's gold disc); the team mate's plate shows the
// team icon ("Plates.TeamIcon", its sky-blue diamond) that the scripts put left of his name. Both are
// looked for in one OpenGL frame: the mark over the ferryman's projected head, horizontally centred
// on him, and the icon in the band between the mate's head and 80 above it, left of his middle only.
TEST_F(ClientRunTest, TheFerrymansPlateShowsHisQuestMarkAndTheMatesTheTeamIcon) {
  using sampleplates::kQuestMark, sampleplates::kTeamIcon;
  const int markTexels = sampleplates::ColourCount(0, kQuestMark);
  const int iconTexels = sampleplates::ColourCount(sampleplates::kSide, kTeamIcon);
  ASSERT_GE(markTexels, 100);
  ASSERT_GE(iconTexels, 100);
  // The ferryman: his clothes' top and the 110 rows above it, 30 columns to either side.
  const ScreenPoint npcChest = ProjectSampleNpcPoint((kClothesBottom + kClothesTop) * 0.5f);
  const ScreenPoint npcTop = ProjectSampleNpcPoint(kClothesTop);
  // The mate two cells beside the spawn point; his plate hangs between his head's top and 80 above.
  const float mx = mapgen::kSampleSpawn[0], my = mapgen::kSampleSpawn[1] - 208.0f;
  const float mateGround = mapgen::SampleWorldHeight(mx, my);
  const ScreenPoint mateHead = ProjectFromSpawn(mx, my, mateGround + kHumanoidHeight);
  const ScreenPoint mateHigh = ProjectFromSpawn(mx, my, mateGround + kHumanoidHeight + 80.0f);
  struct Found {
    int count = 0, x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
  };
  const auto find = [](const Picture& p, int x0, int y0, int x1, int y1, uint32_t colour) {
    Found f;
    for (int y = std::max(0, y0); y <= std::min(int(p.height) - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(int(p.width) - 1, x1); ++x)
        if (NearColour(p.At(x, y), colour, 12)) {
          ++f.count;
          f.x0 = std::min(f.x0, x), f.x1 = std::max(f.x1, x), f.y0 = std::min(f.y0, y), f.y1 = std::max(f.y1, y);
        }
    return f;
  };
  const auto mark = [&](const Picture& p) { return find(p, npcChest.x - 30, npcTop.y - 110, npcChest.x + 30, npcTop.y, kQuestMark); };
  const int bandTop = mateHigh.y - 40, bandBottom = mateHead.y;
  const auto iconLeft = [&](const Picture& p) { return find(p, mateHead.x - 80, bandTop, mateHead.x, bandBottom, kTeamIcon); };
  const auto iconRight = [&](const Picture& p) {
    return find(p, mateHead.x + 1, bandTop, mateHead.x + 80, bandBottom, kTeamIcon);
  };
  const auto shows = [&](const Picture& p) {
    return p.width == 1024 && mark(p).count >= markTexels * 3 / 4 && iconLeft(p).count >= iconTexels * 3 / 4;
  };
  std::vector<fs::path> list;
  fs::path found;
  size_t scanned = 0;
  // The mate stays in view (the server's held steps) until a frame has shown both.
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; found.empty() && scanned < world.size(); ++scanned)
      if (shows(ReadPng(world[scanned]))) found = world[scanned];
    return !found.empty();
  }, nullptr, 10, "", HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "CreatePlayer: id 281474976711766",
                                 "TeamIcon 281474976711766 true"}))
      << r.output;
  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(found.empty() ? list.back() : found);
  ASSERT_EQ(shot.width, 1024u);
  const Found m = mark(shot);
  EXPECT_GE(m.count, markTexels * 3 / 4) << "the quest mark above " << npcChest.x << "," << npcTop.y;
  EXPECT_LE(m.count, markTexels + 16) << "one mark";
  if (m.count > 0) {
    // The plate hangs from his head's anchor, which his turn to the player moves off the column.
    EXPECT_LE(std::abs((m.x0 + m.x1) / 2 - npcChest.x), 12) << "the mark over his middle: " << m.x0 << ".." << m.x1;
    EXPECT_LE(m.y1 - m.y0, sampleplates::kSide) << "one mark high";
    // His name and title stand between the mark and his head: light glyph pixels below the mark.
    int glyphs = 0;
    for (int y = m.y1 + 1; y < npcTop.y; ++y)
      for (int x = npcChest.x - 30; x <= npcChest.x + 30; ++x) {
        const uint32_t px = shot.At(std::clamp(x, 0, 1023), std::clamp(y, 0, 767));
        glyphs += (px >> 16 & 0xFF) >= 200 && (px >> 8 & 0xFF) >= 200 && (px & 0xFF) >= 200 ? 1 : 0;
      }
    EXPECT_GE(glyphs, 20) << "the name and title lines below the mark (rows " << m.y1 + 1 << ".." << npcTop.y << ")";
  }
  const Found left = iconLeft(shot);
  EXPECT_GE(left.count, iconTexels * 3 / 4) << "the team icon left of " << mateHead.x << " in rows " << bandTop << ".."
                                           << bandBottom;
  EXPECT_LE(left.count, iconTexels + 16) << "one icon";
  if (left.count > 0) EXPECT_LT(left.x1, mateHead.x - 8) << "the icon clear of the name's middle";
  EXPECT_EQ(iconRight(shot).count, 0) << "nothing of the icon right of the mate's middle";
}

// The sample fort's war (the server's 13141 at the word "fort-war", its end at "fort-war-end") puts
// the war's title shield over the team mate, whose family holds the fort: the scripts' title icon 1
// ("Plates.WarGuard", the generated art's violet shield) drawn as his plate's image through the
// OpenGL backend in the band above his head, absent before the war and gone once it is over; the
// fort's map mark (the client string 176, the mini-map's magenta banner) stands on the mini-map at
// the fort's point while the war runs, and the start sound plays once.
TEST_F(ClientRunTest, TheFortWarPutsItsTitleShieldOverTheMate) {
  using sampleplates::kWarGuard;
  const int shieldTexels = sampleplates::ColourCount(sampleplates::kGuard * sampleplates::kSide, kWarGuard);
  ASSERT_GE(shieldTexels, 80);
  const float mx = mapgen::kSampleSpawn[0], my = mapgen::kSampleSpawn[1] - 208.0f;
  const float mateGround = mapgen::SampleWorldHeight(mx, my);
  const ScreenPoint mateHead = ProjectFromSpawn(mx, my, mateGround + kHumanoidHeight);
  const ScreenPoint mateHigh = ProjectFromSpawn(mx, my, mateGround + kHumanoidHeight + 80.0f);
  const auto shield = [&](const Picture& p) {
    int count = 0;
    for (int y = std::max(0, mateHigh.y - 60); y <= std::min(int(p.height) - 1, mateHead.y); ++y)
      for (int x = std::max(0, mateHead.x - 60); x <= std::min(int(p.width) - 1, mateHead.x + 60); ++x)
        count += NearColour(p.At(x, y), kWarGuard, 12) ? 1 : 0;
    return count;
  };
  // The fort's war banner on the mini-map: its mark's picture pixel from the spawn point's, from the
  // view's middle (the banner's texels centred there; the role may stand a pixel or two off).
  const layoutmanifest::Rect view = minimaplayout::ViewOnScreen();
  constexpr float kUnitsPerPixel = mapgen::kSampleWorldSize / float(mapgen::kMiniMapSide);
  const int bannerX = view.x + view.w / 2 +
                      int(std::lround((float(rbin::kSampleFortMarkCell[0]) * 104.0f - mapgen::kSampleSpawn[0]) / kUnitsPerPixel));
  const int bannerY = view.y + view.h / 2 -
                      int(std::lround((float(rbin::kSampleFortMarkCell[1]) * 104.0f - mapgen::kSampleSpawn[1]) / kUnitsPerPixel));
  ASSERT_TRUE(bannerX - 12 > view.x && bannerX + 12 < view.x + view.w && bannerY - 12 > view.y) << "inside the view";
  const int bannerTexels = sampleminimap::WarMarkFillCount();
  const auto banner = [&](const Picture& p) {
    int count = 0;
    for (int y = bannerY - 12; y <= bannerY + 12; ++y)
      for (int x = bannerX - 12; x <= bannerX + 12; ++x)
        count += NearColour(p.At(x, y), sampleminimap::kWarMarkFill, 12) ? 1 : 0;
    return count;
  };
  enum { kBefore, kWar, kEnding, kDone } phase = kBefore;
  int most = 0, mostBefore = 0, bannerBefore = 0, bannerMost = 0;
  size_t scanned = 0, endAsked = 0;
  fs::path shown, marked, gone;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; scanned < world.size(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width != 1024) continue;
      const int n = shield(p), b = banner(p);
      if (phase == kBefore) mostBefore = std::max(mostBefore, n), bannerBefore = std::max(bannerBefore, b);
      if (phase == kWar && n >= shieldTexels * 3 / 4 && shown.empty()) shown = world[scanned];
      if (phase == kWar && b >= bannerTexels * 3 / 4 && marked.empty()) marked = world[scanned];
      most = std::max(most, phase == kWar ? n : most);
      bannerMost = std::max(bannerMost, phase == kWar ? b : bannerMost);
      if (phase == kEnding && scanned > endAsked && n == 0 && b == 0 &&
          runOutput_->find("FireEvent FortFinished") != std::string::npos)
        gone = world[scanned], phase = kDone;
    }
    if (phase == kBefore && scanned >= 10) ServerStep("fort-war"), phase = kWar;
    if (phase == kWar && !shown.empty() && !marked.empty()) ServerStep("fort-war-end"), phase = kEnding, endAsked = scanned + 2;
    return phase == kDone || scanned >= 1500;
  }, nullptr, 10, "", HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"CreatePlayer: id 281474976711766", "FireEvent FortStarted", "FireEvent FortFinished"}))
      << r.output;
  // The sample's war script reads the war lists through the module: no fort listed, none held.
  EXPECT_NE(r.output.find("[Script] 100 War forts 0 mine -1 (0) capitols 0"), std::string::npos) << r.output;
  if (const char* keep = std::getenv("GE_KEEP_WAR_FRAME"); keep && !marked.empty())
    fs::copy_file(marked, keep, fs::copy_options::overwrite_existing, ec_);
  // The start sound plays once.
  const std::string warSound = "[WarManager] 100 sound Morvath_Sound/Ui/ui_war_start";
  const size_t soundAt = r.output.find(warSound);
  EXPECT_NE(soundAt, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(warSound, soundAt + 1), std::string::npos) << r.output;
  EXPECT_LT(mostBefore, 8) << "no shield before the war";
  EXPECT_FALSE(shown.empty()) << "the shield above " << mateHead.x << "," << mateHead.y << ": at most " << most
                              << " of " << shieldTexels << " texels";
  EXPECT_LT(bannerBefore, 3) << "no war banner on the mini-map before the war";
  EXPECT_FALSE(marked.empty()) << "the war banner at " << bannerX << "," << bannerY << ": at most " << bannerMost << " of "
                               << bannerTexels << " texels";
  EXPECT_FALSE(gone.empty()) << "the shield and the banner gone after the war";
  // The fort war frame (54) opens itself on the fort's map at war, on the skin's tooltip frame (its
  // border along the top), and closes with the war.
  const worldlayouts::Layout& fortInfo = warpanelslayout::kFortInfo;
  const auto fortFrame = [&](const fs::path& frame) {
    const Picture p = ReadPng(frame);
    int border = 0;
    for (int x = fortInfo.x + 16; x < fortInfo.x + fortInfo.w - 32; ++x)
      border += p.width == 1024 && NearColour(p.At(x, fortInfo.y + 1), sampleframe::kTooltipBorder, 3) ? 1 : 0;
    return border;
  };
  if (!marked.empty()) EXPECT_EQ(fortFrame(marked), fortInfo.w - 48) << "the fort war frame in " << marked;
  if (!gone.empty()) EXPECT_LT(fortFrame(gone), 8) << "no fort war frame in " << gone;
}

// The capitol war panel: the sample's war script asks for the capitol list (14064) as the world
// comes; the sample server answers on the step word "capitol-list" (14065), and the script opens
// "WarCapitol.fcf" naming the capitol (the sample map) and its holder, "青山", on the skin's panel:
// the caption's gold on the title strip and both lines in the label style's colour, none of it
// there before the answer.
TEST_F(ClientRunTest, TheCapitolListOpensTheSampleWarPanel) {
  const layoutmanifest::Rect form = warcapitollayout::kFormRect;
  const auto inForm = [&](const Picture& p, const layoutmanifest::Rect& rect, auto test) {
    return ShareOf(p, form.x + rect.x, form.y + rect.y, form.x + rect.x + rect.w - 1, form.y + rect.y + rect.h - 1, test);
  };
  const auto gold = [](uint32_t c) {
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r >= 0xD8 && g >= 0xB0 && g <= 0xE8 && b >= 0x50 && b <= 0xA8;
  };
  const auto label = [](uint32_t c) { return NearColour(c, 0xF0E8D0u, 24); };
  // The caption's two glyphs hold the gold in about 1.4% of the strip.
  constexpr double kCaption = 0.007;
  enum { kBefore, kAsked, kDone } phase = kBefore;
  double before = 0.0, most = 0.0;
  size_t scanned = 0;
  fs::path shown;
  std::vector<fs::path> list;
  const auto served = [&] {
    std::ifstream log(root_ / "server.log");
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  };
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; scanned < world.size(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width != 1024) continue;
      const double share = inForm(p, warcapitollayout::kTitleRect, gold);
      if (phase == kBefore) before = std::max(before, share);
      if (phase == kAsked) most = std::max(most, share);
      if (phase == kAsked && share > kCaption && runOutput_->find("WarCapitol shown ") != std::string::npos)
        shown = world[scanned], phase = kDone;
    }
    if (phase == kBefore && scanned >= 10 && served().find("message 14064 received") != std::string::npos)
      ServerStep("capitol-list"), phase = kAsked;
    return phase == kDone || scanned >= 1500;
  }, nullptr, 10, "", HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string server = served();
  EXPECT_TRUE(InOrder(server, {"message 14064 received", "sample_server: the capitol list (14065) is sent"})) << server;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "FireEvent CapitolInfoUpdate", "AxLuaLoadForm WarCapitol.fcf ",
                                 U8(u8"青山守城")}))
      << r.output;
  EXPECT_EQ(r.output.find("AxLuaLoadForm WarCapitol.fcf 0"), std::string::npos) << r.output;
  EXPECT_LT(before, kCaption) << "no panel before the capitol list";
  ASSERT_FALSE(shown.empty()) << "the panel's title strip: at most " << most;
  // GE_KEEP_WAR_PANEL=<file> keeps the frame to look at.
  if (const char* keep = std::getenv("GE_KEEP_WAR_PANEL"))
    fs::copy_file(shown, keep, fs::copy_options::overwrite_existing, ec_);
  const Picture p = ReadPng(shown);
  EXPECT_GT(inForm(p, warcapitollayout::kAboutRect, label), 0.002) << shown;
  EXPECT_GT(inForm(p, warcapitollayout::kInfoRect, label), 0.002) << shown;
}

// The sample family: after the mate's full state the sample server sends the family record (9524)
// of the role and the mate, "青山". The scripts are told once ("FireEvent AxNetFamilySyncInfo"), and
// the mate's plate gains its family line over his name, both in the "Teammate" style's colour of
// "ZQFontConfig" (FF60C0FF: he is the role's teammate, and a teammate's name keeps that style over
// his family's and his PK colour): the glyph rows of that colour above his head span two lines, the
// family's over the name's, where one line of the 12-pixel font spans at most 14 rows. Without the
// team (the sample server's --solo) and in peace mode the same two lines take the "Family" style's
// green (FF50E878), and nothing of the team's colour remains.
void ClientRunTest::CheckTheMatesTwoPlateLines(uint32_t colour, uint32_t absent, const std::string& serverOption) {
  const auto inColour = [colour](uint32_t pixel) { return NearColour(pixel, colour, 24); };
  const float mx = mapgen::kSampleSpawn[0], my = mapgen::kSampleSpawn[1] - 208.0f;
  const float mateGround = mapgen::SampleWorldHeight(mx, my);
  const ScreenPoint mateHead = ProjectFromSpawn(mx, my, mateGround + kHumanoidHeight);
  const ScreenPoint mateHigh = ProjectFromSpawn(mx, my, mateGround + kHumanoidHeight + 80.0f);
  const int bandTop = mateHigh.y - 40, bandBottom = mateHead.y;
  // The role's own plate (its family line too) stands beside the mate's: the columns looked at
  // keep clear of its half width.
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1];
  const ScreenPoint roleHead = ProjectFromSpawn(sx, sy, mapgen::SampleWorldHeight(sx, sy) + kHumanoidHeight);
  const bool roleRight = roleHead.x > mateHead.x;
  const int x0 = roleRight ? mateHead.x - 24 : std::max(mateHead.x - 24, roleHead.x + 26);
  const int x1 = roleRight ? std::min(mateHead.x + 24, roleHead.x - 26) : mateHead.x + 24;
  struct Rows {
    int count = 0, y0 = 1 << 20, y1 = -1;
  };
  // The pixels of the mate's plate in his colour.
  const auto plate = [&](const Picture& p) {
    Rows r;
    for (int y = std::max(0, bandTop); y <= std::min(int(p.height) - 1, bandBottom); ++y)
      for (int x = std::max(0, x0); x <= std::min(int(p.width) - 1, x1); ++x)
        if (inColour(p.At(x, y))) ++r.count, r.y0 = std::min(r.y0, y), r.y1 = std::max(r.y1, y);
    return r;
  };
  const auto twoLines = [&](const Picture& p) {
    const Rows r = plate(p);
    return p.width == 1024 && r.count >= 20 && r.y1 - r.y0 >= 20;
  };
  std::vector<fs::path> list;
  fs::path found;
  size_t scanned = 0;
  // The mate stays in view (the server's held steps) until a frame has shown his two lines.
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; found.empty() && scanned < world.size(); ++scanned)
      if (twoLines(ReadPng(world[scanned]))) found = world[scanned];
    return !found.empty();
  }, nullptr, 10, "", HeldSteps() + serverOption);
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"CreatePlayer: id 281474976711766", "FireEvent AxNetFamilySyncInfo"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "FireEvent AxNetFamilySyncInfo"), 1u);
  // A third player's join (9574) and the level-up (9528) of the same packet: their typed events,
  // then one data change for the record's changes of that tick.
  EXPECT_TRUE(InOrder(r.output, {"FireEvent AxNetFamilySyncInfo", U8(u8"FamilyMemberJoin 云生"),
                                 U8(u8"FamilyLevelupSuccess 0 青山"), "FireEvent FamilyDataChange"}))
      << r.output;
  const size_t synced = r.output.find("FireEvent AxNetFamilySyncInfo");
  if (synced != std::string::npos) EXPECT_EQ(CountOf(r.output.substr(synced), "FireEvent FamilyDataChange"), 1u);
  ASSERT_FALSE(list.empty());
  // GE_KEEP_FAMILY_FRAME=<file> keeps the frame to look at.
  if (const char* keep = std::getenv("GE_KEEP_FAMILY_FRAME"))
    fs::copy_file(found.empty() ? list.back() : found, keep, fs::copy_options::overwrite_existing, ec_);
  const Picture shot = ReadPng(found.empty() ? list.back() : found);
  const Rows seen = plate(shot);
  EXPECT_GE(seen.y1 - seen.y0, 20) << "the mate's plate in columns " << x0 << ".." << x1 << ", rows " << seen.y0 << ".."
                                   << seen.y1 << " (" << seen.count << " pixels of " << std::hex << colour << std::dec
                                   << " between rows " << bandTop << " and " << bandBottom << ")";
  // The upper line (the family's) holds glyphs of its own.
  int upper = 0;
  for (int y = seen.y0; y <= seen.y0 + 10 && seen.count > 0; ++y)
    for (int x = std::max(0, x0); x <= std::min(1023, x1); ++x) upper += inColour(shot.At(x, std::clamp(y, 0, 767))) ? 1 : 0;
  EXPECT_GE(upper, 8) << "the family line's glyphs";
  // The other relation's colour is nowhere on his plate.
  int other = 0;
  for (int y = std::max(0, bandTop); y <= std::min(767, bandBottom); ++y)
    for (int x = std::max(0, x0); x <= std::min(1023, x1); ++x) other += NearColour(shot.At(x, y), absent, 24) ? 1 : 0;
  EXPECT_LE(other, 2) << std::hex << absent << " on the mate's plate";
}

TEST_F(ClientRunTest, TheSampleFamilyNamesTheMatesPlate) {
  CheckTheMatesTwoPlateLines(0xFF60C0FFu, 0xFF50E878u, "");
}

TEST_F(ClientRunTest, WithoutTheTeamTheMatesNameTakesTheOwnFamilysColour) {
  CheckTheMatesTwoPlateLines(0xFF50E878u, 0xFF60C0FFu, " --solo");
}

// The targeted ferryman stands in his selection ring: the world entered (the sample server's
// ferryman casting nothing), the run script shoots a frame, then N opens the NPC list and N again
// (with the list open) makes the scripts target the ferryman (and walk to him), and it shoots the
// next frame. The ring's vermilion band ("Effect\Selection.dds") lies around his feet, 10 over the
// ground, where the test projects it with the world camera (the player has begun to walk: the
// view some units north of the spawn point that shows it best), and nowhere there before N. The
// decal ring at the run's own effect level; the projected ring at level 2 (the options file
// "UserData\SystemOption" switching the automatic quality off). The ferryman's footprint is that
// of the sample body's collision spheres (120 across), his ring's size that times his scale.
class SelectionRingRunTest : public ClientRunTest {
protected:
  void FindTheRing(bool projected) {
    if (projected)
      WriteFile("UserData/SystemOption.ini",
                "[UserOption]\r\nGOT_DISPLAY_AUTO=0\r\nGOT_DISPLAY_CUSTOM=0\r\nGOT_DISPLAY_SHADOW=0\r\n"
                "GOT_DISPLAY_EFFECTLOD=2\r\n");
    worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 2\n"
                  "shot ring-before\nkey 78\nwait-window NpcListView\nwait 1\nkey 78\nshot ring-after\n";
    std::vector<fs::path> list;
    // The ferryman does not cast here: the hurt would make the player target him before N.
    const RunResult r =
        RunIntoTheWorld(1, list, nullptr, nullptr, "run script: shot ring-after", 10, "GE_PACED_CLOCK=25 ", "--no-cast");
    ASSERT_FALSE(HasFatalFailure());
    const size_t unavailable = r.output.find("drawing backend unavailable");
    if (unavailable != std::string::npos)
      GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
    EXPECT_NE(r.output.find("Steering N: picked true"), std::string::npos) << r.output;
    // Only the projected ring draws the terrain again, through the projected decals' effect.
    bool projectedDrawn = false;
    for (size_t at = r.output.find("MSProjectTextureDecal.fxo"); at != std::string::npos;
         at = r.output.find("MSProjectTextureDecal.fxo", at + 1))
      projectedDrawn = projectedDrawn || r.output.compare(r.output.rfind('\n', at) + 1, 7, "Loaded ") == 0;
    EXPECT_EQ(projectedDrawn, projected) << r.output;
    const Picture before = ReadPng(root_ / "shots" / "ring-before.png");
    const Picture after = ReadPng(root_ / "shots" / "ring-after.png");
    ASSERT_EQ(before.width, 1024u);
    ASSERT_EQ(after.width, 1024u);
    // The ring's size: the decal ring's is scale x footprint, its grid 2 + size / 40 cells of 40;
    // the projected ring's is scale x max(footprint + 80, 200), its texture over 0.8 of that.
    const float footprint = 120.0f;
    const float size = kSampleNpcScale * (projected ? std::max(footprint + 80.0f, 200.0f) : footprint);
    const float textureSide = projected ? 0.8f * size : 40.0f * std::min(50.0f, 2.0f + std::trunc(size / 40.0f));
    const float radius = 0.5f * (sampleselection::kRimOuter + sampleselection::kOuter) / sampleselection::kSide *
                         textureSide;
    const float nx = mapgen::kSampleSpawn[0], ny = mapgen::kSampleSpawn[1] + 500.0f;
    const uint32_t ring = sampleselection::kRing & 0xFFFFFFu;
    // The angles of 24 around the ferryman at which a circle of that radius (10 over the ground for
    // the decal ring, on it for the projected one) shows the band's colour within 2 pixels, seen
    // with the player `walked` units on his way north to the ferryman.
    const auto angles = [&](const Picture& p, float r, float walked) {
      int seen = 0;
      for (int k = 0; k < 24; ++k) {
        const float a = float(k) * 2.0f * 3.14159265f / 24.0f;
        const float x = nx + r * std::cos(a), y = ny + r * std::sin(a);
        const ScreenPoint at = ProjectFromPlayerAt(mapgen::kSampleSpawn[0], mapgen::kSampleSpawn[1] + walked, x, y,
                                                   mapgen::SampleWorldHeight(x, y) + (projected ? 0.0f : 10.0f));
        bool hit = false;
        for (int dy = -2; dy <= 2 && !hit; ++dy)
          for (int dx = -2; dx <= 2 && !hit; ++dx)
            hit = NearColour(p.At(std::clamp(at.x + dx, 0, 1023), std::clamp(at.y + dy, 0, 767)), ring, 30);
        seen += hit ? 1 : 0;
      }
      return seen;
    };
    for (float walked = 0.0f; walked <= 80.0f; walked += 5.0f)
      EXPECT_EQ(angles(before, radius, walked), 0) << "no ring before the ferryman is targeted";
    // The player has begun to walk when the frame is drawn: the view that shows the ring best.
    float walked = 0.0f;
    int best = 0;
    for (float w = 0.0f; w <= 80.0f; w += 5.0f)
      if (const int n = angles(after, radius, w); n > best) best = n, walked = w;
    // The rock before him hides a third of it.
    EXPECT_GE(best, 10) << "the ring of radius " << radius << " around " << nx << "," << ny;
    // The band's colour at the band, not inside its hole or beyond its rim.
    EXPECT_EQ(angles(after, 0.55f * radius, walked), 0) << "inside the ring, seen " << walked << " on";
    EXPECT_EQ(angles(after, 1.45f * radius, walked), 0) << "beyond the ring, seen " << walked << " on";
  }
};

TEST_F(SelectionRingRunTest, TheTargetedFerrymanStandsInTheDecalRing) { FindTheRing(false); }
TEST_F(SelectionRingRunTest, AtTheHighestEffectLevelTheRingIsProjectedOntoTheTerrain) { FindTheRing(true); }

// Three seconds in the world the sample NPC casts the sample spell 1001 at the main player (one
// broadcast 6051 from the sample server): the spell instance's start plays the scripts'
// "PlaySpellCMT" with the attack cinematic "1001_Attack.cmt", whose hit key at 0.2 s releases the
// hurt the message carried: the scripts see "HurtEvent" from the NPC on the main player, 50. The
// role's battle-soul gauge came just before (15862): the hurt's script reads 30 + 20 souls of a
// threshold 50 and asks to burst, which the server logs (15851).
TEST_F(ClientRunTest, TheSampleNpcCastsASpellWhoseCinematicHitHurtsThePlayer) {
  std::vector<fs::path> list;
  // On until the server has the burst request that the hurt's script sends.
  const auto burstLogged = [&](const std::vector<fs::path>&) {
    std::ifstream in(root_ / "server.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return log.find("sample_server: message 15851 received") != std::string::npos;
  };
  const RunResult r = RunIntoTheWorld(2, list, nullptr, burstLogged, "CBE souls");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the NPC casts spell 1001 at the role"), std::string::npos) << log;
  // The NPC's id 0x0002000000000777, the role's 0x0001000000000123.
  // Its shader layer draws the NPC in the highlight effect for 0.1 s and restores his shading before the hit.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "FireEvent NpcEnter", "PlaySpellCMT 1001 kind 1: cinematic ",
                                 "shader layer applies HighLightActor", "shader layer restores the default shader",
                                 "FireEvent HurtEvent",
                                 "HurtEvent: 562949953423223 hurts 281474976710947 by 50"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "FireEvent HurtEvent"), 1u) << "one hurt, released once";
  // The battle-soul gauge that came with the cast: the scripts read 30 + 20 souls of a threshold
  // of 50, so their burst request leaves and the server logs it.
  EXPECT_NE(log.find("sample_server: the role's battle-soul gauge"), std::string::npos) << log;
  EXPECT_NE(r.output.find("CBE souls 30 + 20 = 50 of 100, burst at 50, state 0"), std::string::npos) << r.output;
  EXPECT_NE(log.find("sample_server: message 15851 received"), std::string::npos) << log;
}

// Two seconds after the world's first heartbeat probe the sample server starts its pushed message (16711) with a default
// transfer's failure (2025, a non-zero code), and ends the push three seconds later (16712): the
// scripts log the model they get and answer it with Operate, which reaches the server as 16701;
// the failure's game text shows on the notice lane.
TEST_F(ClientRunTest, APushedMessageReachesTheScriptsWhichAnswerIt) {
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>&) {
    std::ifstream in(root_ / "server.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return log.find("sample_server: message 16701 received") != std::string::npos;
  }, "MessagePushDelete");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(InOrder(log, {"sample_server: the pushed message starts", "sample_server: message 16701 received",
                            "sample_server: the pushed message ends"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3",
                                 "MessagePushAdd " + std::to_string(rbin::kSampleMessagePushId) + " left 60",
                                 "MessagePushDelete " + std::to_string(rbin::kSampleMessagePushId)}))
      << r.output;
  EXPECT_NE(r.output.find(U8(u8"AxUIShowGameInfo 3 默认传送点暂不可用")), std::string::npos) << r.output;
}

// Two seconds after the world's first heartbeat probe the sample server adds the sample buff on the
// role (6211) and removes it when the test says so (6221, its held step, 80 client frames after the
// scripts saw it added): the scripts see "OnBuffChange" with kinds 1 (added) and 3 (removed), and
// the buff's status cinematic tints the main player by the sample tint while it lasts: against the
// main player's own colours after the removal, a buffed frame's chest moves towards the tint's
// balance; no frame after the removal does.
TEST_F(ClientRunTest, TheSampleBuffTintsTheMainPlayerWhileItLasts) {
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1];
  const float ground = mapgen::SampleWorldHeight(sx, sy);
  const ScreenPoint low = ProjectFromSpawn(sx, sy, ground + kHumanoidHeight * 0.5f);
  const ScreenPoint high = ProjectFromSpawn(sx, sy, ground + kHumanoidHeight * 0.7f);
  struct Chest {
    double r = 0, g = 0, b = 0;
    int n = 0;
  };
  // The breastplate's glow band round the spine is lit by its own colour past full brightness in
  // green and blue, so it cannot show a tint: its pixels count as little as the grass and the sky.
  uint32_t glow = 0;
  for (int c = 0; c < 3; ++c) glow = glow << 8 | uint32_t(std::lround(samplearmour::kGlowColour[c] * 255.0f));
  // The chest's body pixels (neither grass, sky nor the glow band) summed.
  const auto chest = [&](const fs::path& frame) {
    const Picture p = ReadPng(frame);
    Chest c;
    if (p.width != 1024 || p.height != 768) return c;
    for (int y = std::max(0, high.y); y <= std::min(767, low.y); ++y)
      for (int x = low.x - 4; x <= low.x + 4; ++x) {
        const uint32_t pixel = p.At(x, y);
        if (IsGrass(pixel) || IsMeadowSky(pixel) || NearColour(pixel, glow, 8)) continue;
        c.r += pixel >> 16 & 0xFF, c.g += pixel >> 8 & 0xFF, c.b += pixel & 0xFF, ++c.n;
      }
    return c;
  };
  const std::string who = "OnBuffChange: 281474976710947 buff " + std::to_string(rbin::kSampleBuffId);
  const std::string added = who + " kind 1", removed = who + " kind 3";
  size_t atRemoval = 0;  // the world's finished frames when the removal was seen
  size_t atAdding = 0;   // the same when the buff was seen added
  std::vector<fs::path> list;
  size_t worldFirst = 0;
  // The buff lasts 80 frames of the client (40 kept), however slow it is: then the test lets the
  // server remove it (its held step).
  constexpr size_t kBuffedFrames = 40;
  bool asked = false;
  const RunResult r = RunIntoTheWorld(2, list, &worldFirst, [&](const std::vector<fs::path>& world) {
    const std::string& out = *runOutput_;
    if (atAdding == 0 && out.find(added) != std::string::npos) atAdding = std::max<size_t>(world.size(), 1);
    if (atAdding == 0) return false;
    if (!asked && world.size() >= atAdding + kBuffedFrames) ServerStep("buff-remove"), asked = true;
    if (out.find(removed) == std::string::npos) return false;
    if (atRemoval == 0) atRemoval = std::max<size_t>(world.size(), 1);
    return world.size() >= atRemoval + 4;
  }, nullptr, 2, "", HeldSteps());  // every second frame
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(InOrder(log, {"the sample buff is added on the role", "the sample buff is removed"})) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "FireEvent OnBuffChange", added, "FireEvent OnBuffChange", removed}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, who + " kind "), 2u) << r.output;  // the ferryman's own buffs aside

  ASSERT_GE(list.size(), worldFirst + atRemoval + 4);
  const std::vector<fs::path> world(list.begin() + std::ptrdiff_t(worldFirst), list.end() - 1);
  // GE_KEEP_BUFF_FRAMES=<folder> keeps the world's frames to look at.
  if (const char* keep = std::getenv("GE_KEEP_BUFF_FRAMES"))
    for (const fs::path& frame : world)
      fs::copy_file(frame, fs::path(keep) / frame.filename(), fs::copy_options::overwrite_existing, ec_);
  // The own colours: the last finished frames, well after the removal.
  Chest own;
  for (size_t i = world.size() - 2; i < world.size(); ++i) {
    const Chest c = chest(world[i]);
    own.r += c.r, own.g += c.g, own.b += c.b, own.n += c.n;
  }
  ASSERT_GT(own.n, 20) << "the chest between rows " << high.y << " and " << low.y << " at column " << low.x;
  ASSERT_GT(own.r, 0.0);
  // The tint takes the place of the body's material colour, so the chest's colour moves towards
  // the tint's balance: green falls against red, blue rises against green, each by at least a
  // quarter of the way to the tint's own ratio as a factor (its fourth root: the light saturates
  // before the tint's full ratio shows, on the breastplate sooner than on the clothes).
  const float* tint = rbin::kSampleBuffTint;
  const double ownGreenToRed = own.g / own.r, ownBlueToGreen = own.b / std::max(own.g, 1.0);
  const double greenToRed = ownGreenToRed * std::pow(double(tint[1]) / tint[0], 0.25);
  const double blueToGreen = ownBlueToGreen * std::pow(double(tint[2]) / tint[1], 0.25);
  const auto tinted = [&](const Chest& c) {
    return c.n > 20 && c.r > 0 && c.g > 0 && c.g / c.r <= greenToRed && c.b / c.g >= blueToGreen;
  };
  size_t buffed = 0;
  std::string seen;  // the means frame by frame
  for (size_t i = 0; i + 1 < atRemoval && i < world.size(); ++i) {
    const Chest c = chest(world[i]);
    buffed += tinted(c) ? 1 : 0;
    if (c.n > 0)
      seen += " " + std::to_string(int(c.r / c.n)) + "," + std::to_string(int(c.g / c.n)) + "," + std::to_string(int(c.b / c.n));
  }
  EXPECT_GE(buffed, 1u) << "no frame before the removal shows the chest's green at most " << greenToRed
                        << " of its red and its blue at least " << blueToGreen << " of its green; seen:" << seen;
  for (size_t i = atRemoval + 1; i < world.size(); ++i) {
    SCOPED_TRACE(world[i].filename().string());
    EXPECT_FALSE(tinted(chest(world[i]))) << "tinted after the removal";
  }
}

// In the world the sample server reports the series' first step completed (7531); the sample
// achievement without requirements is then met at once and the client asks for it (7502). The
// answer (7511) lifts the achievement points from 5 to 15, past the level row at 10: the scripts
// get the two level-up hints; the notice of the mate's completion (7571) reaches them as
// "PlayerAchvmentCompleteNofity" with his name and the achievement's. The statistics (7601) count
// two kills; the third (7602, after that answer) meets the three-kill achievement, which the
// client asks for and the answer completes.
// The same run presses C once in the world: the character sheet ("winPlayer.fcf", its frame at
// (8, 60), 500 x 560) opens over the world with the role's model in "PlayerAvatar" and the worn
// weapon's icon in "Equip01" (the weapon's place), and the sheet tells the scripts of the role's values and equipment.
// Its title tab then lists the titles the server gave; the worn one, a marriage title, names the
// role's spouse "侠客" on the title page. Before that the run opens the team window's platform page
// (T): it lists the sample experiences up to the role's level 1, by group and in id order.
TEST_F(ClientRunTest, AMetAchievementIsAskedForAndItsLevelUpReachesTheScripts) {
  std::vector<fs::path> list;
  // The welcome box (over the team window's tabs) is answered first.
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait 2\nkey 84\nwait 1\nclick btnTeamTable\nwait 1\nwait-frames 5\nlog-windows\nkey 84\n"
                "wait 1\nkey 67\nwait 2\nwait-frames 30\nclick ChengHaoView\nwait 1\nwait-frames 5\nlog-windows\nwait 5\n";
  const auto near = [](uint32_t rgb, uint32_t argb) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(rgb >> shift & 0xFF) - int(argb >> shift & 0xFF)) > 2) return false;
    return true;
  };
  // The band between the tabs and the pages (y 94..98) shows the sheet's frame colour.
  const auto sheetShown = [&](const Picture& p) {
    if (p.width != 1024 || p.height != 768) return false;
    int framed = 0;
    for (int x = playerlayout::kFormX + 10; x < playerlayout::kFormX + 490; ++x)
      for (int y = 95; y <= 97; ++y) framed += ShowsPanel(p.At(x, y));
    return framed > 3 * 480 / 2;
  };
  // "Equip01": inside the container's margin of 1 the weapon's icon at the size the slot shows it
  // (40 pixels, drawn from its own file), texel for pixel: its rim, outline and shape.
  int slotX = 0, slotY = 0;
  playerlayout::SlotPosition(1, slotX, slotY);
  slotX += playerlayout::kFormX + 1, slotY += playerlayout::kFormY + playerlayout::kPageY + 1;
  ASSERT_EQ(playerlayout::kSlotSize - 2, sampleicons::kLargeSide);
  const auto weaponShare = [&](const Picture& p) {
    constexpr int kSide = sampleicons::kLargeSide;
    int same = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const uint32_t want = sampleicons::Texel(sampleicons::kWeaponIcon, x, y, kSide), got = p.At(slotX + x, slotY + y);
        bool near = true;
        for (int shift : {16, 8, 0}) near = near && std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) <= 6;
        same += near ? 1 : 0;
      }
    return double(same) / (kSide * kSide);
  };
  // The newest frame of the equipment page: the sheet with the weapon in its first slot, else the
  // newest frame of the sheet at all.
  bool sheetSeen = false;
  double equipped = 0.0;
  size_t avatarDrawn = 0;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (auto it = world.rbegin(); it != world.rend(); ++it) {
      const Picture p = ReadPng(*it);
      if (!sheetShown(p)) continue;
      const double share = weaponShare(p);
      if (sheetSeen && share <= equipped) continue;
      sheetSeen = true;
      equipped = share;
      // "PlayerAvatar" (150, 50 in the sheet), 200 x 260 over the frame: the model's pixels differ
      // from the frame in the view's lower half, above its turn buttons.
      avatarDrawn = 0;
      const int avatarX = playerlayout::kFormX + playerlayout::kAvatarX;
      for (int y = 240; y < 340; ++y)
        for (int x = avatarX; x < avatarX + playerlayout::kAvatarW; ++x) avatarDrawn += !ShowsPanel(p.At(x, y));
      if (share > 0.9) break;
    }
    return true;
  }, "ChengHaoInfo \"");
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: achievement 1 completion asked"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxAddBattleHint 10 " + U8(u8"成就等级提升到2级"),
                                 "AxAddBattleHint 10 " + U8(u8"获得成就徽章：白银"),
                                 "FireEvent PlayerAchvmentCompleteNofity",
                                 "PlayerAchvmentCompleteNofity: " + U8(u8"同伴 小试身手") + " id 2"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "AxAddBattleHint 10 "), 2u) << "one level crossed, one prompt";
  EXPECT_TRUE(InOrder(log, {"sample_server: achievement 1 completion asked", "sample_server: a third kill is counted",
                            "sample_server: achievement 4 completion asked"}))
      << log;
  EXPECT_EQ(CountOf(log, "completion asked"), 2u) << "each asked once, answered at once";

  // The camps and limits of the same run: the blacklist closes gameplay 2 and reports the others
  // open; the full prestige sync is silent; the later value crosses from 友善 to 尊敬.
  EXPECT_NE(log.find("sample_server: the count limits, the gameplay blacklist and the prestige are sent"), std::string::npos)
      << log;
  EXPECT_NE(r.output.find("GameplayStatusChange 2 0"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("GameplayStatusChange 1 1"), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"PrestigeChangeEvent 3 200", "AxAddBattleHint 16 ", "AxAddBattleHint 17 ",
                                 "plays status500000006.cmt", "sound 11"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "FireEvent PrestigeChangeEvent"), 1u) << "the full sync is silent";
  EXPECT_NE(r.output.find(U8(u8"尊敬")), std::string::npos) << r.output;

  // The character sheet.
  EXPECT_TRUE(sheetSeen) << "the sheet's frame after C\n" << r.output;
  EXPECT_GT(avatarDrawn, 200u) << "the model in PlayerAvatar";
  EXPECT_GT(equipped, 0.9) << "the weapon's icon in Equip01 at " << slotX << "," << slotY;
  EXPECT_NE(r.output.find("FireEvent PlayerInfoReady"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("FireEvent EquipChange"), std::string::npos) << r.output;
  // The title page's rows: the two titles, in their table order (both sort 0).
  EXPECT_TRUE(InOrder(r.output, {"run script: line ", "ChengHaoItemText01 \"" + U8(u8"初来乍到") + "\"",
                                 "ChengHaoItemText02 \"" + U8(u8"墨川游侠") + "\"",
                                 "ChengHaoItemText03 \"" + U8(u8"侠客的老公") + "\""}))
      << r.output << log;
  // The worn marriage title heads the title page (the role is gender 0).
  EXPECT_NE(r.output.find("CurChengHaoText \"" + U8(u8"侠客的老公") + "\""), std::string::npos) << r.output;

  // The platform page: experiences up to level 1, groups by their text, ids ascending in a group.
  EXPECT_TRUE(InOrder(r.output, {"TeamPlatformRecommendList \"", "row 0 \"" + U8(u8"古墓探险|副本|(1)") + "\"",
                                 "row 1 \"" + U8(u8"山洞寻宝|副本|(1)") + "\"",
                                 "row 2 \"" + U8(u8"渡口赛舟|活动|(1)") + "\""}))
      << r.output;
  EXPECT_EQ(r.output.find(U8(u8"高塔试炼")), std::string::npos) << "level 30 is above the role's";
  // The family tables as the sample writes them.
  EXPECT_NE(r.output.find("Family tables: 5 building levels, 3 monster levels, 1 limit, 2 auto task, 1 challenge, 1 scar "
                          "records"),
            std::string::npos)
      << r.output;
}

// The road of scripts/run.sh into the world, then left clicks on the ground below and right of
// the main player (injected by the window system's stand-in on SIGUSR1, every half second, so the
// goal keeps moving ahead of the followed player): the click plans a walk there, the main player
// sets off ("MainPlayerMove" from the scripts) and its body walks: the world camera keeps it in
// the middle, and its silhouette (the pixels in its box that are neither grass nor sky) changes
// from frame to frame as the walk clip swings its legs and arms.
TEST_F(ClientRunTest, AGroundClickInTheWorldWalksTheMainPlayer) {
  pid_t pid = -1;
  // No companion: it follows the walk at the role's back and can stand on the box's border.
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--no-companion"));
  const fs::path shots = root_ / "shots";
  // On a clock paced to 33 ms a frame, a fast client's: the walk frames below are counted in
  // frames, and a loaded client's long frames would carry the walk off the grass onto the path
  // within them.
  env_ = "GE_SIGNAL_CLICK=700,560 GE_PACED_CLOCK=33 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() +
         "' GE_SCREENSHOT_FRAMES=every:3 ";
  const auto list = [&] {
    std::vector<std::pair<int, fs::path>> numbered;
    std::error_code ec;
    for (auto it = fs::directory_iterator(shots, ec); !ec && it != fs::directory_iterator(); ++it)
      numbered.emplace_back(std::atoi(it->path().stem().string().c_str() + 6), it->path());  // "frame_<n>"
    std::sort(numbered.begin(), numbered.end());
    return numbered;
  };
  // Frames drawn while walking: those after the first move, up to the newest finished one, every
  // third frame, so that a fast client's frames still catch the clip's unlike poses.
  constexpr size_t kWalkFrames = 16;
  std::atomic<bool> done{false};
  std::atomic<size_t> framesAtDrop{0};
  size_t framesAtMove = 0;
  // Clicks every half second once the drop has landed beside the player (its sound) and the world
  // has drawn a few frames since without the loading form, so that the walk sets off beside the
  // drop whatever the client's speed: the long frames of a loaded client's loading would carry
  // the first steps out of the pick-up range at once. Until the run ends (a slow one at RunUntil's
  // guard).
  constexpr size_t kFramesBeforeClicks = 4;  // saved frames, every third drawn
  std::thread clicker([&] {
    bool clicking = false;
    while (!done) {
      usleep(500000);
      if (!clicking && framesAtDrop > 0) {
        const auto numbered = list();
        clicking = numbered.size() >= framesAtDrop + kFramesBeforeClicks &&
                   !ShowsLoadingForm(ReadPng(numbered[numbered.size() - 2].second));
      }
      if (clicking && !done && runPid_ > 0) kill(runPid_, SIGUSR1);
    }
  });
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("drawing backend unavailable") != std::string::npos) return true;
    if (framesAtDrop == 0 && out.find("ProcedureChanged 3") != std::string::npos &&
        out.find("sound/scene/money_drop") != std::string::npos)
      framesAtDrop = list().size() + 1;
    if (out.find("MainPlayerMove") == std::string::npos) return false;
    if (framesAtMove == 0) framesAtMove = list().size() + 1;
    if (list().size() <= framesAtMove + kWalkFrames) return false;
    // The pick-up ask may reach the server after the walk frames of a slowed client.
    std::ifstream in(root_ / "server.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return log.find("message 1005 received") != std::string::npos;
  });
  done = true;
  clicker.join();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "MainPlayerMove"})) << r.output;
  {
    // The walk sets off beside the money drop (within its pick-up range of 300): one 1005 asks
    // for it, none again while the player stays in range.
    std::ifstream in(root_ / "server.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(CountOf(log, "message 1005 received"), 1u) << log;
  }
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  const auto numbered = list();
  ASSERT_GE(numbered.size(), framesAtMove + kWalkFrames);
  // GE_KEEP_WALK_FRAMES=<folder> keeps the walk frames to look at.
  if (const char* keep = std::getenv("GE_KEEP_WALK_FRAMES"))
    for (size_t i = framesAtMove; i + 1 < numbered.size(); ++i)
      fs::copy_file(numbered[i].second, fs::path(keep) / numbered[i].second.filename(),
                    fs::copy_options::overwrite_existing, ec_);
  // The body's box: about 30 x 100 pixels around the look-at point, its bound well inside, its top
  // under the name plate. Its silhouette: the pixels that are neither grass nor grey (the north's
  // rain streaks, stone) nor the clicks' pick marks on the ground ahead, so only pairs of frames
  // whose box border is such ground (no path or rock under the feet) count.
  const int left = 482, right = 542, top = 340, bottom = 450;
  const auto ground = [](uint32_t p) {
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return IsPickMarkColour(p, 24) || IsGrass(p) || (std::max({r, g, b}) - std::min({r, g, b}) < 30 && r + g + b > 3 * 110);
  };
  const auto silhouette = [&](const Picture& p) {
    std::vector<bool> mask;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) mask.push_back(!ground(p.At(x, y)));
    return mask;
  };
  const auto clearBorder = [&](const Picture& p) {
    return ShareOf(p, left, top, right, top, ground) > 0.9 && ShareOf(p, left, bottom, right, bottom, ground) > 0.9 &&
           ShareOf(p, left, top, left, bottom, ground) > 0.9 && ShareOf(p, right, top, right, bottom, ground) > 0.9;
  };
  // Every two frames on open ground are compared: a slow client's frames may be far apart and
  // catch the walk clip in like poses one after the other.
  size_t largestChange = 0, pairs = 0;
  std::vector<std::vector<bool>> clear;
  for (size_t i = framesAtMove; i + 1 < numbered.size(); ++i) {
    SCOPED_TRACE(numbered[i].second.filename().string());
    const Picture shot = ReadPng(numbered[i].second);
    ASSERT_EQ(shot.width, 1024u);
    ASSERT_EQ(shot.height, 768u);
    const std::vector<bool> mask = silhouette(shot);
    EXPECT_GT(std::count(mask.begin(), mask.end(), true), 400) << "the main player stays in the middle";
    if (!clearBorder(shot)) continue;
    for (const std::vector<bool>& earlier : clear) {
      size_t changed = 0;
      for (size_t k = 0; k < mask.size(); ++k) changed += mask[k] != earlier[k] ? 1 : 0;
      largestChange = std::max(largestChange, changed);
      ++pairs;
    }
    clear.push_back(mask);
  }
  ASSERT_GT(pairs, 0u) << "no two walk frames with the body on open ground";
  EXPECT_GT(largestChange, 100u) << "the walk moves the limbs";
}

// The sample script panels on the road: "SampleSelect" at the bottom left of the role selection and
// "SampleHud" at the top left of the world, below the head frame (opened with the sample forms by
// J), show their frames' colours where their layouts put them (probed beside their titles and
// buttons); a click on the HUD's button (injected on SIGUSR1) reaches its panel as 401, the scripts
// hide it ("OnPanelSwitch" false) and its colour goes.
// In the world the run script presses H three times: the scripts build the hint form (the skin's
// tooltip frame at 800, 300, 160 x 72), force it hidden, then clear the force; ten
// frames after each press the run script takes a shot, so each state is seen in the client's
// own frames however slow it is.
TEST_F(ClientRunTest, TheSampleScriptPanelsShowAndTheHudHidesOnItsButton) {
  sampleForms_ = true;
  pid_t pid = -1;
  // Six seconds in the selection, then a shot of it: a slow (sanitized, loaded) client may draw
  // fewer frames there than the tenth that every:10 keeps.
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("6\nshot select", pid, "0", nullptr,
                                            "wait 2\nkey 72\nwait-frames 10\nshot hint-built\nlog-windows\nkey 72\n"
                                            "wait-frames 10\nshot hint-forced\nkey 72\nwait-frames 10\nshot hint-cleared\nwait 1\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() +
         "' GE_SCREENSHOT_FRAMES=every:10 GE_SIGNAL_CLICK=116,178 ";
  using Points = std::vector<std::pair<int, int>>;
  // SampleSelectForm at (16, 552), 240 x 128; SampleHudForm at (16, 96), 200 x 112, below the head frame.
  const Points selectProbes = {{24, 560}, {40, 620}, {220, 640}, {248, 672}};
  // The HUD's probes lie on its frame's light border (the dark world left of the screen can pass for a
  // translucent centre).
  const Points hudProbes = {{60, 97}, {180, 97}, {17, 150}, {214, 150}};
  const auto near = [](uint32_t rgb, uint32_t argb) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(rgb >> shift & 0xFF) - int(argb >> shift & 0xFF)) > 2) return false;
    return true;
  };
  const auto shows = [&](const fs::path& frame, const Points& probes, uint32_t colour) {
    const Picture p = ReadPng(frame);
    if (p.width != 1024 || p.height != 768) return false;
    for (const auto& [x, y] : probes)
      if (!near(p.At(x, y), colour)) return false;
    return true;
  };
  const auto showsPanel = [&](const fs::path& frame, const Points& probes) {
    const Picture p = ReadPng(frame);
    if (p.width != 1024 || p.height != 768) return false;
    for (const auto& [x, y] : probes)
      if (!ShowsPanel(p.At(x, y))) return false;
    return true;
  };
  // The hint's probes lie on its tooltip frame's light border, one pixel inside its edges.
  const Points hintProbes = {{801, 312}, {958, 312}, {850, 301}, {850, 370}};
  const auto list = [&] { return NumberedFrames(shots); };
  std::atomic<bool> hudShown{false}, hidden{false}, done{false};
  // Clicks every half second once the HUD is drawn, until the scripts hid it (a slow run ends at
  // RunUntil's guard).
  std::thread clicker([&] {
    while (!done) {
      usleep(500000);
      if (hudShown && !hidden && !done && runPid_ > 0) kill(runPid_, SIGUSR1);
    }
  });
  size_t framesAtHide = 0;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("drawing backend unavailable") != std::string::npos) return true;
    const auto frames = list();
    if (!hudShown && out.find("OnPanelInit SampleHud") != std::string::npos && frames.size() >= 2 &&
        shows(frames[frames.size() - 2].second, hudProbes, sampleframe::kBorder))
      hudShown = true;
    // (The HUD starts hidden with the other sample forms until J opens them.)
    const size_t clicked = out.find("OnPanelMessage SampleHud 401");
    if (clicked == std::string::npos || out.find("OnPanelSwitch SampleHud", clicked) == std::string::npos) return false;
    hidden = true;
    if (framesAtHide == 0) framesAtHide = frames.size();
    // The met achievements' popups (eight seconds each) stand over the HUD's place when they come,
    // on a loaded machine after the hide: the hidden HUD is judged on a frame without them (their
    // top border reaches right of the HUD's).
    const auto popupOver = [&](const fs::path& frame) {
      const Picture p = ReadPng(frame);
      return p.width == 1024 && near(p.At(achievementcompletelayout::kFormX + 214, achievementcompletelayout::kFormY + 1),
                                     sampleframe::kBorder);
    };
    return frames.size() >= framesAtHide + 3 && out.find("run script: shot hint-cleared") != std::string::npos &&
           !popupOver(frames[frames.size() - 2].second);
  });
  done = true;
  clicker.join();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 1", "OnPanelInit SampleSelect", "OnPanelRelease SampleSelect",
                                 "ProcedureChanged 3", "OnPanelInit SampleHud", "OnPanelMessage SampleHud 401",
                                 "PanelLocatorCloseForm", "OnPanelSwitch SampleHud", " false"}))
      << r.output;
  // The HUD button's click sound (sound 1 of the sound table) reaches the sound event system.
  EXPECT_TRUE(InOrder(r.output, {"OnPanelMessage SampleHud 401", "FMOD: start morvath_sound/sound/ui/click"})) << r.output;
  const auto frames = list();
  ASSERT_GE(frames.size(), 3u);
  bool selectSeen = false, hudSeen = false;
  std::ostringstream probed;  // each frame's pixels at the selection's probes
  for (const auto& [n, frame] : frames) {
    selectSeen = selectSeen || showsPanel(frame, selectProbes);
    hudSeen = hudSeen || shows(frame, hudProbes, sampleframe::kBorder);
    const Picture p = ReadPng(frame);
    probed << "\n" << n << ":";
    if (p.width == 1024 && p.height == 768)
      for (const auto& [x, y] : selectProbes) probed << " " << std::hex << p.At(x, y) << std::dec;
  }
  selectSeen = selectSeen || showsPanel(shots / "select.png", selectProbes);
  EXPECT_TRUE(selectSeen) << "the selection's panel" << probed.str();
  EXPECT_TRUE(hudSeen) << "the world's panel";
  // The hint: built, then forced hidden while the scripts' own wish stays "visible", then shown.
  EXPECT_TRUE(InOrder(r.output, {"SampleHint built", "SampleHint forced true", "SampleHint cleared true"}))
      << r.output;
  // The shots ten frames after each press.
  EXPECT_TRUE(InOrder(r.output, {"SampleHint built", "run script: shot hint-built", "SampleHint forced true",
                                 "run script: shot hint-forced", "SampleHint cleared true", "run script: shot hint-cleared"}))
      << r.output;
  ASSERT_TRUE(fs::exists(shots / "hint-built.png") && fs::exists(shots / "hint-forced.png") &&
              fs::exists(shots / "hint-cleared.png"));
  EXPECT_TRUE(shows(shots / "hint-built.png", hintProbes, sampleframe::kTooltipBorder)) << "the hint's frame at its rectangle";
  EXPECT_FALSE(shows(shots / "hint-forced.png", hintProbes, sampleframe::kTooltipBorder)) << "the forced-hidden hint is not drawn";
  EXPECT_TRUE(shows(shots / "hint-cleared.png", hintProbes, sampleframe::kTooltipBorder)) << "the hint shown again";
  // The hint's rich text: its coloured run and its picture where the layout put them (the rects
  // "log-windows" printed for its children), in the shot that shows the hint.
  const std::string rich = r.output.substr(std::min(r.output.find("SampleHintRich \""), r.output.size()));
  const auto rectOf = [&](const std::string& line) -> std::optional<FormRect> {
    const size_t at = rich.find(line);
    if (at == std::string::npos || at > rich.find("run script: line ")) return std::nullopt;
    FormRect f;
    if (std::sscanf(rich.c_str() + at + line.size(), "%d %d %d %d]", &f.x, &f.y, &f.w, &f.h) != 4) return std::nullopt;
    return f;
  };
  const auto run = rectOf("__BDI \"" + U8(u8"■■") + "\" [");
  const auto picture = rectOf("__BDI \"\" [");
  ASSERT_TRUE(run && picture) << rich.substr(0, 1200);
  EXPECT_EQ(picture->w, 32) << "Frame.LifeBar at its own size";
  EXPECT_EQ(picture->h, 8);
  const auto runShows = [&](const Picture& p) {
    for (int y = run->y; y < run->y + run->h; ++y)
      for (int x = run->x; x < run->x + run->w; ++x)
        if (near(p.At(x, y), 0xFF40E040u)) return true;
    return false;
  };
  const auto pictureShows = [&](const Picture& p) {
    const int cx = picture->x + 16, cy = picture->y + 4;
    for (int oy = -2; oy <= 2; ++oy)
      for (int ox = -2; ox <= 2; ++ox)
        if (near(p.At(cx + ox, cy + oy), sampleframe::Texel(sampleframe::kLifeBar.x + 16 + ox,
                                                              sampleframe::kLifeBar.y + 4 + oy)))
          return true;
    return false;
  };
  const Picture built = ReadPng(shots / "hint-built.png");
  EXPECT_TRUE(built.width == 1024 && runShows(built) && pictureShows(built))
      << "the rich text's green run at [" << *run << "] and picture at [" << *picture << "]";
  // The newest finished frame, drawn after the HUD was hidden: no probe where it stood shows its
  // frame's border any more (the textured world shows through).
  const Picture last = ReadPng(frames[frames.size() - 2].second);
  ASSERT_EQ(last.width, 1024u);
  for (const auto& [x, y] : hudProbes) {
    const uint32_t pixel = last.At(x, y);
    EXPECT_FALSE(near(pixel, sampleframe::kBorder)) << "at " << x << "," << y << ": " << std::hex << pixel;
  }
}

}  // namespace

namespace {

// What the run script logged in the client's own clock before a position of the output: the
// clock of the last "log-windows" with the client's seconds counter then, and the frame in which
// the window was first seen shown (the clock at its end and at the end of the frame before). False
// when either is missing.
struct ShownWindow {
  double logged = 0.0, shown = 0.0, before = 0.0;
  long seconds = -1;
};
bool ShownBefore(const std::string& out, size_t at, const std::string& window, ShownWindow& w) {
  const std::string clockMark = "run script: clock ", shownMark = "run script: " + window + " shown at ";
  const size_t clock = out.rfind(clockMark, at), shown = out.rfind(shownMark, at);
  if (clock == std::string::npos || shown == std::string::npos || shown < clock) return false;
  if (std::sscanf(out.c_str() + clock + clockMark.size(), "%lf seconds %ld", &w.logged, &w.seconds) < 1) return false;
  return std::sscanf(out.c_str() + shown + shownMark.size(), "%lf after %lf", &w.shown, &w.before) == 2;
}
// A countdown of whole seconds from `from` that started in the frame its window was first shown
// reads, when logged, at most `from` and at least `from` less the client's seconds since the frame
// before (a second less for the rounding): however long the client's frames took.
bool CountdownFits(int value, int from, const ShownWindow& w) {
  return value <= from && value >= from - (w.logged - w.before) - 1.0;
}
// A countdown to a server time `timeout` of the client's seconds counter, which began in the frame
// its window was first shown with what was left then, and which the frames' seconds count down as
// the counter's (one a second) count up: when logged it reads the seconds left to the timeout in
// the counter then, at most a second more (the counter's step), at least that less the client's
// seconds since the frame before and a second (the rounding); however late the server's time came.
bool CountdownToFits(int value, long timeout, const ShownWindow& w) {
  if (w.seconds < 0) return false;
  const double left = double(timeout - w.seconds);
  return value <= left + 1.0 && value >= left - (w.logged - w.before) - 1.0;
}

// The sample server's records of one kind: "sample_server: <kind> tick=<t>[ num=<n>]".
struct MoveRecord {
  uint32_t tick = 0;
  uint32_t num = 0;
};
std::vector<MoveRecord> ServerRecords(const std::string& log, const std::string& kind) {
  std::vector<MoveRecord> out;
  const std::string mark = "sample_server: " + kind + " tick=";
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
    MoveRecord r;
    r.tick = uint32_t(std::strtoul(log.c_str() + at + mark.size(), nullptr, 10));
    const size_t num = log.find(" num=", at);
    const size_t eol = log.find('\n', at);
    if (num != std::string::npos && num < eol) r.num = uint32_t(std::strtoul(log.c_str() + num + 5, nullptr, 10));
    out.push_back(r);
  }
  return out;
}

// After one injected ground click the walk reaches the server as move requests of at most 20
// points, at least 20 ticks apart, and at most one stop.
TEST_F(ClientRunTest, AGroundClickReachesTheServerAsMoveBatches) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid));
  env_ = "GE_SIGNAL_CLICK=700,560 ";
  std::atomic<bool> inWorld{false}, moved{false}, done{false};
  const fs::path serverLog = root_ / "server.log";
  auto readLog = [&] {
    std::ifstream in(serverLog);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // Clicks until the player sets off. The run ends three seconds of the client's clock (the
  // scripts' event clock logs each second) after the walk started (the walk beside the player
  // lasts well under that) once the server has its moves and the feet have stepped twice.
  std::thread clicker([&] {
    for (int i = 0; i < 480 && !done; ++i) {
      usleep(500000);
      if (inWorld && !moved && runPid_ > 0) kill(runPid_, SIGUSR1);
    }
  });
  const std::string step = "FMOD: start morvath_sound/footstep/peoplestep param00=0";
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("ProcedureChanged 3") != std::string::npos) inWorld = true;
    const size_t move = out.find("MainPlayerMove");
    if (move == std::string::npos) return false;
    moved = true;
    const std::string after = out.substr(move);
    return CountOf(after, "UpdateEventSystem: ") >= 3 && CountOf(after, step) >= 2 &&
           readLog().find("sample_server: move tick=") != std::string::npos;
  });
  done = true;
  clicker.join();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string log = readLog();
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::vector<MoveRecord> moves = ServerRecords(log, "move"), stops = ServerRecords(log, "stop");
  ASSERT_FALSE(moves.empty()) << log;
  for (size_t i = 0; i < moves.size(); ++i) {
    EXPECT_GE(moves[i].num, 1u) << log;
    EXPECT_LE(moves[i].num, 20u) << log;
    if (i > 0) {
      // The client spaces its requests by its clock; a header carries the tick its route step was
      // taken at, which may lag that clock by one.
      EXPECT_GE(int64_t(moves[i].tick) - int64_t(moves[i - 1].tick), 19) << log;
    }
  }
  // A walk that ends at its goal needs no stop (the server holds the whole route); a retarget
  // while walking sends one.
  ASSERT_LE(stops.size(), 1u) << log;
  for (const MoveRecord& stop : stops) EXPECT_GE(stop.tick, moves.front().tick) << log;
  // The login tune, then the spawn zone's music in its place.
  EXPECT_TRUE(InOrder(r.output, {"FMOD: start morvath_sound/music/mulogin", "ProcedureChanged 3",
                                 "FMOD: stop morvath_sound/music/mulogin", "FMOD: start morvath_sound/music/sample_world"}))
      << r.output;
  // The walk clip's foot keys put the player's feet down on ordinary ground (bit 0: parameter 0).
  EXPECT_TRUE(InOrder(r.output, {"MainPlayerMove", step, step})) << r.output;
}

// A click on the sample NPC once it stands in view sends the player to it, and the NPC greets
// with the line its template names in the sound keys ("VNS_101"); its standing line (its look's)
// started when it was created. Standing in reach the player talks to it (2108); the sample server
// grants the talk (2109) and the ferryman's quest greeting opens: the scripts parse its text
// ("PatternSystemParse"), and the quest panel draws its name, its two quest rows and under them
// its two function rows, the first with its icon. Then the key L opens the quest log beside the
// dialog with the sample quest selected, its description and a help tip faded in over its trace
// button; a click on the dialog's first quest row (the quest to hand in) opens its hand-in dialog.
TEST_F(ClientRunTest, AClickOnTheSampleNpcIsAnsweredWithItsGreeting) {
  pid_t pid = -1;
  const worldlayouts::Layout& dialogForm = worldlayouts::kQuestDialog;
  const int rowX = dialogForm.x + worldlayouts::kNpcQuestListRect.x + worldlayouts::kNpcQuestListRect.w / 2;
  const int rowY = dialogForm.y + worldlayouts::kNpcQuestListRect.y + worldlayouts::kNpcQuestRowHeight / 2;
  // The log opens once the server's daily count (its second 7381, 8 s after entering) has come:
  // that answer selects no quest, and the tip's button would change under the shot.
  const std::string after = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                            "wait-window NPCDialogListView\nwait 9\nkey 76\nwait-window HelpTipNormal\nwait 1\nshot npc-log\nlog-windows\n"
                            "click-at " + std::to_string(rowX) + " " + std::to_string(rowY) + "\n";
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", nullptr, after.c_str()));
  const ScreenPoint chest = ProjectSampleNpcPoint((kClothesBottom + kClothesTop) * 0.5f);
  const fs::path shots = root_ / "shots";
  env_ = "GE_SIGNAL_CLICK=" + std::to_string(chest.x) + "," + std::to_string(chest.y) + " " +  // the NPC's chest
         "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:30 ";
  const std::string kDialogOpened = "[Script] 100 PatternSystemParse Game.Npc";
  const std::string kCommitOpened = "FireEvent QuestCommit";
  std::atomic<bool> npcIn{false}, tracking{false}, committed{false}, done{false};
  // Clicks from two seconds after the NPC entered (its fade-in), every three seconds until a click
  // sets the player off to it (a later click would land on the ground the camera brought under
  // the point); closes the client once two more frames were shot after the run script's row click
  // opened the hand-in dialog, or after three minutes.
  std::thread clicker([&] {
    int sinceEnter = 0;
    size_t framesAtCommit = 0;
    bool seenCommit = false;
    for (int i = 0; i < 360 && !done; ++i) {
      usleep(500000);
      if (committed && !seenCommit) seenCommit = true, framesAtCommit = NumberedFrames(shots).size();
      if (seenCommit && NumberedFrames(shots).size() >= framesAtCommit + 2) break;
      if (npcIn && !tracking && ++sinceEnter > 4 && sinceEnter % 6 == 5 && runPid_ > 0) kill(runPid_, SIGUSR1);
    }
    if (!done && runPid_ > 0) kill(runPid_, SIGTERM);
  });
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("FireEvent NpcEnter") != std::string::npos) npcIn = true;
    if (out.find("FireEvent NpcTrackerStart") != std::string::npos) tracking = true;
    if (out.find(kCommitOpened) != std::string::npos) committed = true;
    return false;
  });
  done = true;
  clicker.join();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"FireEvent NpcEnter", "FMOD: start morvath_sound/voice/npc_greet"})) << r.output;
  // Created standing, the NPC speaks its standing line first.
  EXPECT_TRUE(InOrder(r.output, {"FMOD: start morvath_sound/voice/npc_stand", "FireEvent NpcEnter"})) << r.output;
  // The talk request goes out once the player stands in reach, after the greeting.
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(InOrder(log, {"sample_server: npc talk npc=562949953423223 (the sample NPC)",
                            "sample_server: the sample NPC's talk is answered (2109)"}))
      << log;
  ASSERT_TRUE(InOrder(r.output, {"FMOD: start morvath_sound/voice/npc_greet", kDialogOpened})) << r.output;

  // The ferryman's quest greeting: its name "船夫" in the label style, the quest to hand in
  // (quest 1, "Lv.1初入墨川", the plates' gold "?" "QuestDone") above the quest it gives (quest 2,
  // the gold "!" "QuestOffer"), each mark at its 16 pixels.
  const auto frames = NumberedFrames(shots);
  ASSERT_GE(frames.size(), 2u);
  // GE_KEEP_NPC_FRAMES=<folder> keeps the last frames to look at.
  if (const char* keep = std::getenv("GE_KEEP_NPC_FRAMES")) {
    for (size_t i = frames.size() > 40 ? frames.size() - 40 : 0; i < frames.size(); ++i)
      fs::copy_file(frames[i].second, fs::path(keep) / frames[i].second.filename(), fs::copy_options::overwrite_existing,
                    ec_);
    fs::copy_file(shots / "npc-log.png", fs::path(keep) / "npc-log.png", fs::copy_options::overwrite_existing, ec_);
  }
  // The log beside the dialog: its first quest row selected (the pushed background "SelectFrame"
  // over the row under the group caption), and the help tip's form (the skin's tooltip) faded
  // in above the untrace button (the sample quest is traced) where the sample scripts place it.
  const auto close = [](uint32_t pixel, uint32_t rgb, int tolerance) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(pixel >> shift & 0xFF) - int(rgb >> shift & 0xFF)) > tolerance) return false;
    return true;
  };
  const worldlayouts::Layout& questLog = worldlayouts::kQuestList;
  const int rowLeft = questLog.x + worldlayouts::kQuestLogPage.x, rowTop = questLog.y + worldlayouts::kQuestLogPage.y +
                                                                       worldlayouts::kQuestLogRowHeight;
  const int tipLeft = questLog.x + worldlayouts::kQuestLogTraceButton.x, tipTop = questLog.y + worldlayouts::kQuestLogTraceButton.y - 68;
  const auto logRow = [&](const Picture& p) {
    return ShareOf(p, rowLeft + 2, rowTop + 2, rowLeft + worldlayouts::kQuestLogTree.w - 2,
                   rowTop + worldlayouts::kQuestLogRowHeight - 2,
                   [&](uint32_t px) {  // the skin's pressed button face stretched over the row
                     const auto [lo, hi] = std::minmax(sampleframe::kButtonFaces[2].top, sampleframe::kButtonFaces[2].bottom);
                     for (int shift : {16, 8, 0}) {
                       const int c = int(px >> shift & 0xFF);
                       if (c < std::min(int(lo >> shift & 0xFF), int(hi >> shift & 0xFF)) - 12 ||
                           c > std::max(int(lo >> shift & 0xFF), int(hi >> shift & 0xFF)) + 12)
                         return false;
                     }
                     return true;
                   }) >= 0.4;
  };
  const auto tip = [&](const Picture& p) {
    return ShareOf(p, tipLeft + 4, tipTop + 30, tipLeft + 150, tipTop + 60,
                   [&](uint32_t px) { return sampleframe::CanBeOver(sampleframe::kTooltipCentre, px); }) >= 0.8;
  };
  // The run script's shot once the tip's form showed and had a second to fade in (half a second),
  // before its row click closes the dialog.
  ASSERT_TRUE(fs::exists(shots / "npc-log.png")) << r.output;
  const Picture shot = ReadPng(shots / "npc-log.png");  // the dialog is still open beside the log
  ASSERT_EQ(shot.width, 1024);
  EXPECT_TRUE(logRow(shot)) << "the quest log's row in " << shots / "npc-log.png";
  EXPECT_TRUE(tip(shot)) << "the tip in " << shots / "npc-log.png" << r.output;
  EXPECT_TRUE(InOrder(r.output, {kDialogOpened, "QuestList key L", "AxQuestTextFormatInfo 1", "HelpTip btn",
                                 "HelpTipPopupAndPointAt ", "shot npc-log", kCommitOpened}))
      << r.output;
  const std::optional<uint32_t> labelRgb = StyleTopColour(data_ / "UI" / "Style" / "Default.fcf", "V5_Glob_TextLabel_Left");
  ASSERT_TRUE(labelRgb.has_value());
  const auto near = [](uint32_t pixel, uint32_t rgb, int tolerance) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(pixel >> shift & 0xFF) - int(rgb >> shift & 0xFF)) > tolerance) return false;
    return true;
  };
  const auto count = [&](int left, int top, int w, int h, const std::function<bool(uint32_t)>& is) {
    int n = 0;
    for (int y = top; y < top + h; ++y)
      for (int x = left; x < left + w; ++x) n += is(shot.At(x, y)) ? 1 : 0;
    return n;
  };
  const worldlayouts::Layout& form = worldlayouts::kQuestDialog;
  const int nameX = form.x + worldlayouts::kNpcNameRect.x, nameY = form.y + worldlayouts::kNpcNameRect.y;
  const int name = count(nameX, nameY, worldlayouts::kNpcNameRect.w, worldlayouts::kNpcNameRect.h,
                         [&](uint32_t p) { return near(p, *labelRgb, 16); });
  EXPECT_GE(name, 10) << "the NPC's name at " << nameX << "," << nameY << " in " << shots / "npc-log.png";
  const int listX = form.x + worldlayouts::kNpcQuestListRect.x, listY = form.y + worldlayouts::kNpcQuestListRect.y;
  const int rowH = worldlayouts::kNpcQuestRowHeight;
  const int picX = listX + worldlayouts::kNpcQuestPicture.x, picY = listY + worldlayouts::kNpcQuestPicture.y;
  const int side = worldlayouts::kNpcQuestPicture.w;
  ASSERT_EQ(side, sampleplates::kSide);
  // The share of a mark's opaque texels the row's picture shows texel for pixel.
  const auto markShown = [&](int top, int place) {
    int opaque = 0, same = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const uint32_t texel = sampleplates::Texel(place * sampleplates::kSide + x, y);
        if (texel >> 24 != 0xFF) continue;
        ++opaque;
        same += near(shot.At(picX + x, top + y), texel & 0xFFFFFF, 6) ? 1 : 0;
      }
    return opaque ? double(same) / opaque : 0.0;
  };
  EXPECT_GT(markShown(picY, sampleplates::kDone), 0.9) << "the hand-in row's mark at " << picX << "," << picY;
  EXPECT_GT(markShown(picY + rowH, sampleplates::kOffer), 0.9) << "the offered row's mark at " << picX << "," << picY + rowH;
  EXPECT_LT(markShown(picY + rowH, sampleplates::kDone), 0.5) << "the two rows' marks differ";
  // "Lv.1初入墨川" in the quest rows' normal style (top FFFFFF).
  const int title = count(listX + worldlayouts::kNpcQuestTitle.x, listY + worldlayouts::kNpcQuestTitle.y,
                          worldlayouts::kNpcQuestTitle.w, worldlayouts::kNpcQuestTitle.h,
                          [&](uint32_t p) { return near(p, 0xFFFFFF, 24); });
  EXPECT_GE(title, 20) << "the hand-in row's title";
  // Under the two quest rows the ferryman's two functions (table 126): the request leaf shows its
  // icon of table 127 (the skin's gold function mark), the description node none.
  const uint32_t iconRgb = sampleframe::kFuncMarkFill & 0xFFFFFF;
  const int funcIcon = count(picX, picY + 2 * rowH, side, side, [&](uint32_t p) { return near(p, iconRgb, 24); });
  const int nodeIcon = count(picX, picY + 3 * rowH, side, side, [&](uint32_t p) { return near(p, iconRgb, 24); });
  // At least 70 % of the share the mark's fill takes of its texels.
  const sampleframe::Image& mark = sampleframe::kFuncMark;
  int fillTexels = 0;
  for (int v = 0; v < mark.h; ++v)
    for (int u = 0; u < mark.w; ++u) fillTexels += sampleframe::ImageTexel(mark, u, v) == sampleframe::kFuncMarkFill ? 1 : 0;
  EXPECT_GE(funcIcon, side * side * fillTexels * 7 / (10 * mark.w * mark.h)) << "the request function's icon at " << picX << "," << picY + 2 * rowH;
  EXPECT_EQ(nodeIcon, 0) << "the description node has no icon";
  // Their names in the styles of their colour prefixes: "<BLUE>乘船过河", "渡口须知" (none: green).
  for (const auto& [row, style] : {std::pair<int, const char*>{2, "QuestBlue"}, {3, "QuestGreen"}}) {
    const std::optional<uint32_t> rgb = StyleTopColour(data_ / "UI" / "Style" / "Default.fcf", style);
    ASSERT_TRUE(rgb.has_value()) << style;
    const int named = count(listX + worldlayouts::kNpcQuestTitle.x, listY + row * rowH + worldlayouts::kNpcQuestTitle.y,
                            worldlayouts::kNpcQuestTitle.w, worldlayouts::kNpcQuestTitle.h,
                            [&](uint32_t p) { return near(p, *rgb, 16); });
    EXPECT_GE(named, 10) << "function row " << row << " in " << style;
  }
}

// With the sample team scenario: a third player's application reaches the leading role (the
// scripts' bubble, a detail request for him), then the mate leads, team follow starts for the role
// and the leader's position 400 units east arrives: the role walks there. Before that the mate's
// chat line reaches the scripts with its mood and goods link, a system notice with his name and a
// number reaches them on lane 1, and his trade is opened and cancelled: the cancellation's notice
// goes to the board (kind 3, the red one of the lane of two), and the frame drawn once it is the
// newest notice (one frame written, through the OpenGL backend) shows it there in red.
// Then T opens the team window ("winTeam.fcf"): it lists the role and the mate in rows 1 and 2 with
// their careers and levels, and the mate's model stands in "TeammateAvatar2" (frames asked for
// through the OpenGL backend); T again closes it. The tower's record and its level's start open the
// tower panel's start dialog with the level, the seconds left and today's entries. The new
// leader's follow question (9371) is asked in the request panel with its 60 seconds; the run
// script agrees, and the server hears answer 0 (9382). Then the run clicks the sample team form's
// "btnTeamInvite": the server logs the invitation's 40 bytes, the form's text shows the sent text
// and the answer's, and a frame through the OpenGL backend shows the form's colour. With the team
// the mate's voice chat invitation shows its bubble on the form; the run clicks it and the server
// hears the acceptance (15913).
// Once the role has followed, the run plays the sample scripts' developer keys: V switches the
// video mode (the main player is hidden, and the speed-up line goes to the server as a
// game-master chat line on channel 9), P turns the scene flat grey through the post-process chain
// (a frame through the OpenGL backend shows the sky's grey) and back, then R changes the window to
// 800 x 600: the scripts hear "Resolution_Changed" and the OpenGL backend draws frames of the new
// size.
TEST_F(ClientRunTest, TheRoleFollowsItsTeamLeader) {
  sampleForms_ = true;
  pid_t pid = -1;
  // Without the summoned companions: the role's would stand where the video mode hides her.
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--team --no-companion --tower-retry-fails",
                                            "wait-notice 对方取消交易！\nshot notice\n"
                                            "key 84\nclick btnTeamList\nwait 2\nlog-windows\nshot team1\nwait 1\nshot team2\nkey 84\n"
                                            "wait-window TTTChallengeFailForm\nlog-windows\n"
                                            "wait-window TeamMsgForm\nlog-windows\nclick TeamMsg_BN_OK\n"
                                            "wait-window btnTeamInvite\nclick btnTeamInvite\nwait 1\nshot invite\n"
                                            "wait-window HWTalkBubble\nwait 1\nshot voice\nclick HWTalkBubble\n"
                                            "wait 8\nkey 86\nwait 6\nkey 85\nwait 1\nshot video\nlog-footprints\nkey 85\nwait 1\nclick TTTChallengeFailReChallenge\nkey 80\nwait 2\nshot grey\nkey 80\n"
                                            "key 82\nwait 2\nshot small\nlog-windows\n"
                                            "wait-window TTTChallengeFailForm\nwait 0.5\nlog-windows\nclick MessageBox_BN_OK_01\nwait 1\nclick TTTChallengeFailCancel\n"
                                            "wait-window MessageBox_BN_Cancel_02\nwait 0.5\nclick MessageBox_BN_Cancel_02\nwait 1\n"
                                            "click TTTChallengeFailCancel\nwait-window MessageBox_BN_OK_02\nwait 0.5\n"
                                            "click MessageBox_BN_OK_02\nwait 1\nlog-windows\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  const fs::path serverLog = root_ / "server.log";
  auto readLog = [&] {
    std::ifstream in(serverLog);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string speedLine = "sample_server: chat line type=9 \"/gm addspeed 100\"";
  const std::string cancelled = U8(u8"notice(3): 对方取消交易！");
  const std::string invited = U8(u8"[Script] 100 txtTeamStatus 侠客已接受组队邀请");
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("drawing backend unavailable") != std::string::npos) return true;
    return out.find("AxAddBubble Team") != std::string::npos && out.find(cancelled) != std::string::npos &&
           out.find("run script: done") != std::string::npos && readLog().find(" to=3728,3328") != std::string::npos &&
           readLog().find("(9382)") != std::string::npos && out.find("Resolution_Changed") != std::string::npos &&
           out.find("DebugKeys P: flat colourise false") != std::string::npos &&
           readLog().find(speedLine) != std::string::npos && readLog().find("team invitation 9083") != std::string::npos &&
           out.find(invited) != std::string::npos && readLog().find("voice chat answer 15913") != std::string::npos &&
           out.find("FireEvent FortFinished") != std::string::npos &&
           readLog().find("tower choice 14601 operation 3") != std::string::npos &&
           readLog().find("tower choice 14601 operation 4") != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string log = readLog();
  EXPECT_NE(r.output.find("AxAddBubble Team"), std::string::npos) << r.output;
  EXPECT_NE(log.find("sample_server: a third player applies to the team"), std::string::npos) << log;
  EXPECT_NE(log.find("sample_server: the mate leads and the role follows him"), std::string::npos) << log;
  EXPECT_NE(log.find(" to=3728,3328"), std::string::npos) << log << r.output;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The mate's chat line, the notice and the trade.
  EXPECT_TRUE(InOrder(log, {"the mate's chat line, a notice and his trade are sent", "the mate cancels the trade"})) << log;
  // The sample map's fort war starts with its sound, once, and ends.
  EXPECT_TRUE(InOrder(log, {"the fort war starts (13141 state 0)", "the fort war is over (13141 state 5)"})) << log;
  EXPECT_TRUE(InOrder(r.output, {"FireEvent FortStarted", "FireEvent FortFinished"})) << r.output;
  const std::string warSound = "[WarManager] 100 sound Morvath_Sound/Ui/ui_war_start";
  const size_t soundAt = r.output.find(warSound);
  EXPECT_NE(soundAt, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(warSound, soundAt + 1), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("FireEvent FortStarted", r.output.find("FireEvent FortStarted") + 1), std::string::npos);
  EXPECT_NE(r.output.find(U8(u8"[Script] 100 RecvChat 4 同伴 你好<mood|id=5>看<superlink|type=3|")), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(U8(u8"[Script] 100 ServerNotify 1 同伴 获得了 12 枚铜钱")), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 AxAddBubble Deal 交易"), cancelled})) << r.output;
  // With the chat line the scripts log the map's environment file and the watched role and mate.
  EXPECT_NE(r.output.find("[Script] 100 Watch sample_world.lgc 281474976710947 281474976711766"), std::string::npos)
      << r.output;
  // The newest line of the lane of two, centred: red as wide as the seven glyphs of "对方取消交易！"
  // (12 pixels each), none beyond them on that line (the scripts' longer red notice is not the
  // newest).
  // The frame written is checked when the cancellation was still the newest notice of that frame
  // (the scripts' own red notice comes every four seconds of the client's clock, and a frame of a
  // loaded client can last as long).
  const bool newest =
      r.output.find("run script: shot notice with the newest notice \"" + U8(u8"对方取消交易！") + "\"") != std::string::npos;
  EXPECT_NE(r.output.find("run script: shot notice with the newest notice"), std::string::npos) << r.output;
  const Picture frame = ReadPng(shots / "notice.png");
  ASSERT_EQ(frame.width, 1024u) << "the notice frame: " << r.output;
  ASSERT_EQ(frame.height, 768u);
  const int lineHeight = DefaultFontLineHeight();
  ASSERT_GT(lineHeight, 0) << "the interface font";
  const auto [top, bottom] = LaneTwoNoticeRows(lineHeight);
  const int half = 7 * 12 / 2 + 4;
  int inside = 0, beyond = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 512 - 3 * half; x < 512 + 3 * half; ++x)
      (std::abs(x - 512) <= half ? inside : beyond) += IsNoticeRed(frame.At(x, y)) ? 1 : 0;
  if (newest) {
    EXPECT_GE(inside, 40) << "the cancellation's red at rows " << top << ".." << bottom;
    EXPECT_EQ(beyond, 0) << "red beyond the cancellation's width";
  }
  // The tower's failure dialog: the boss's HP left now and before, a countdown to the end of the
  // level's minute (the server's timeout in the client's seconds), retry on without a cost; the run
  // clicks it once the video-mode frame is taken and the server hears the choice (14601, operation 3).
  const std::string towerSent = "sample_server: the tower record and its level's failure are sent (timeout ";
  const size_t sentAt = log.find(towerSent);
  ASSERT_NE(sentAt, std::string::npos) << log;
  const long timeout = std::atol(log.c_str() + sentAt + towerSent.size());
  EXPECT_NE(r.output.find("TTTChallengeFailBossHp \"35%\""), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("TTTChallengeFailOldBossHp \"0%\""), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("TTTFailCostGroup \""), std::string::npos) << "no cost shown" << r.output;
  const size_t cd = r.output.find("TTTChallengeFailCD \"");
  ASSERT_NE(cd, std::string::npos) << r.output;
  const int seconds = std::atoi(r.output.c_str() + cd + 20);
  ShownWindow tower;
  ASSERT_TRUE(ShownBefore(r.output, cd, "TTTChallengeFailForm", tower)) << r.output;
  EXPECT_TRUE(CountdownToFits(seconds, timeout, tower))
      << seconds << " s left to " << timeout << " at the client's second " << tower.seconds << ", logged at "
      << tower.logged << ", shown at " << tower.shown << " after " << tower.before;
  EXPECT_TRUE(InOrder(log, {towerSent, "sample_server: tower choice 14601 operation 3 (challenge again)"})) << log;
  // The retried level fails again (two of three): with the welcome box closed (the boxes share
  // their buttons' names), Cancel asks whether to give up; No keeps the dialog and sends nothing,
  // the second Cancel asks again and Yes gives up (operation 4) once, closing the dialog.
  const auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_TRUE(InOrder(log, {"sample_server: tower choice 14601 operation 3 (challenge again)",
                            "sample_server: the retried level fails again (14601: two of three",
                            "sample_server: tower choice 14601 operation 4 (give up)"}))
      << log;
  EXPECT_EQ(count(log, "sample_server: tower choice 14601 operation 4"), 1u) << log;
  EXPECT_EQ(count(log, "sample_server: tower choice 14601 operation"), 2u) << log;
  EXPECT_TRUE(InOrder(r.output, {"click TTTChallengeFailCancel", "click MessageBox_BN_Cancel_02",
                                 "click TTTChallengeFailCancel", "click MessageBox_BN_OK_02"}))
      << r.output;
  const size_t lastListing = r.output.rfind(": log-windows\n");
  const size_t retryListing = r.output.rfind(": log-windows\n", r.output.rfind("click TTTChallengeFailCancel"));
  ASSERT_TRUE(lastListing != std::string::npos && retryListing != std::string::npos) << r.output;
  const std::string retried = r.output.substr(retryListing, r.output.find("click TTTChallengeFailCancel", retryListing) - retryListing);
  EXPECT_NE(retried.find("TTTChallengeFailBossHp \"35%\""), std::string::npos) << retried;
  EXPECT_EQ(r.output.find("TTTChallengeFailForm \"", lastListing), std::string::npos) << r.output.substr(lastListing);

  // The team window's list page: the role and the mate in rows 1 and 2 (the leader first: the role
  // leads until the mate takes over), then the question and its answer.
  const auto rowsInOrder = [&](const char8_t* first, const char8_t* second) {
    size_t at = r.output.find("bgTeamForm");
    for (const std::string& want :
         {"TeammateName1 \"" + U8(first) + "\"", U8(u8"TeammateJob1 \"战士\""), std::string("TeammateLv1 \"1\""),
          "TeammateName2 \"" + U8(second) + "\"", U8(u8"TeammateJob2 \"战士\""), std::string("TeammateLv2 \"1\"")}) {
      if (at == std::string::npos) return false;
      at = r.output.find(want, at);
    }
    return at != std::string::npos;
  };
  EXPECT_TRUE(rowsInOrder(u8"墨客", u8"同伴") || rowsInOrder(u8"同伴", u8"墨客")) << r.output;
  // The question with its seconds: 60 when shown, counting down once a second until it is logged.
  const size_t question = r.output.find("TeamMsg_Text \"");
  ASSERT_NE(question, std::string::npos) << r.output;
  const std::string line = r.output.substr(question, r.output.find('\n', question) - question);
  const size_t open = line.rfind('(');
  ASSERT_NE(open, std::string::npos) << line;
  const int asked = std::atoi(line.c_str() + open + 1);
  ShownWindow form;
  ASSERT_TRUE(ShownBefore(r.output, question, "TeamMsgForm", form)) << r.output;
  EXPECT_TRUE(CountdownFits(asked, 60, form) && line.substr(open).find(")\"") != std::string::npos)
      << line << " logged at " << form.logged << ", shown at " << form.shown << " after " << form.before;
  EXPECT_NE(log.find("sample_server: the follow question is answered (9382): answer 0"), std::string::npos) << log;
  EXPECT_EQ(CountOf(log, "(9382)"), 1u) << "answered once";

  // A GL frame with the team window (its first card's frame colour) shows a model in
  // "TeammateAvatar2": pixels of the avatar window differ from the card's frame.
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  const auto near = [](uint32_t rgb, uint32_t argb) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(rgb >> shift & 0xFF) - int(argb >> shift & 0xFF)) > 2) return false;
    return true;
  };
  using namespace teamlayout;
  const int cardX = kFormX + kCardX, cardY = kFormY + kPageY + kCardY;
  size_t windowFrames = 0, modelFrames = 0;
  for (const char* name : {"team1.png", "team2.png"}) {
    const Picture p = ReadPng(shots / name);
    if (p.width != 1024 || p.height != 768) continue;
    // The first card's bottom band, below its texts, in the frame colour.
    int framed = 0;
    for (int x = cardX + 4; x < cardX + kCardW - 4; ++x) framed += ShowsPanel(p.At(x, cardY + kCardH - 6));
    if (framed < (kCardW - 8) * 3 / 4) continue;
    ++windowFrames;
    const int ax = cardX + kCardStep + kAvatarX, ay = cardY + kAvatarY;
    int model = 0;
    for (int y = ay; y < ay + kAvatarH; ++y)
      for (int x = ax; x < ax + kAvatarW; ++x) model += !ShowsPanel(p.At(x, y));
    if (model > 200) ++modelFrames;
  }
  EXPECT_GT(windowFrames, 0u) << "the team window in a GL frame";
  EXPECT_GT(modelFrames, 0u) << "a model in TeammateAvatar2";

  // The procedure the scripts see: none while they load, the world's (3) once it is entered.
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 AxGetCurProcedure -1", "ProcedureChanged 3", "[Script] 100 AxGetCurProcedure 3"}))
      << r.output;
  // The developer keys: video mode and its speed line, then the new size.
  EXPECT_TRUE(InOrder(r.output, {"DebugKeys V: video mode true", "DebugKeys P: flat colourise true",
                                 "DebugKeys P: flat colourise false", "DebugKeys R: ChangeResolution 800 600",
                                 "[Script] 100 Resolution_Changed"}))
      << r.output;
  // P: the scene in flat grey, the sky along the top the grey of the meadow's fog colour (the
  // interface is drawn after the chain, in its colours).
  const Picture grey = ReadPng(shots / "grey.png");
  ASSERT_EQ(grey.width, 1024u) << "the grey frame\n" << r.output;
  const float* fog = &mapgen::kMeadowSetting[9];
  const int skyGrey =
      int(std::lround(255.0f * (postfx::kGrey[0] * fog[0] + postfx::kGrey[1] * fog[1] + postfx::kGrey[2] * fog[2])));
  const auto isSkyGrey = [&](uint32_t p) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(p >> shift & 0xFF) - skyGrey) > 3) return false;
    return true;
  };
  EXPECT_GT(ShareOf(grey, 0, 0, 1023, 11, isSkyGrey), 0.2) << "the grey sky along the top, grey " << skyGrey;
  EXPECT_EQ(ShareOf(grey, 0, 0, 1023, 11, IsMeadowSky), 0.0) << "no coloured sky left";
  EXPECT_EQ(CountOf(log, "chat line type=9"), 1u) << log;
  EXPECT_NE(log.find(speedLine), std::string::npos) << log;
  // GE_KEEP_KEY_FRAMES=<folder> keeps the frames to look at.
  if (const char* keep = std::getenv("GE_KEEP_KEY_FRAMES"))
    fs::copy(shots, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec_);
  const Picture small = ReadPng(shots / "small.png");
  EXPECT_EQ(small.width, 800u) << "a frame of 800 x 600\n" << r.output;
  EXPECT_EQ(small.height, 600u);
  // The invitation button: the scripts' handler sends 9083 with the role's id and "侠客" (the 40
  // bytes as the server logs them); the sent text (shown before the call returns 1) and the
  // answer's reach "txtTeamStatus"; the form's skin panel (its translucent centre clear of its text
  // and button, its light border along the top edge) frames them.
  EXPECT_NE(log.find("sample_server: team invitation 9083 (40 bytes) inviter=281474976710947 name=cfc0bfcd "
                     "bytes=2301000000000100cfc0bfcd" + std::string(56, '0') + "\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(CountOf(log, "team invitation 9083"), 1u) << "one click, one invitation";
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 txtTeamStatus 组队邀请已发出"), "[Script] 100 SampleTeam invite 1", invited}))
      << r.output;
  const Picture invite = ReadPng(shots / "invite.png");
  ASSERT_EQ(invite.width, 1024u) << "the invitation frame";
  {
    using namespace sampleteamlayout;
    int centre = 0, probed = 0, border = 0;
    for (int y = kFormRect.y + kClearRect.y; y < kFormRect.y + kClearRect.y + kClearRect.h; y += 2)
      for (int x = kFormRect.x + kClearRect.x; x < kFormRect.x + kClearRect.x + kClearRect.w; x += 2, ++probed)
        centre += ShowsPanel(invite.At(x, y));
    for (int x = kFormRect.x + 16; x < kFormRect.x + kFormRect.w - 16; ++x) border += near(invite.At(x, kFormRect.y + 1), sampleframe::kBorder);
    EXPECT_EQ(centre, probed) << "the panel's centre at the team form's clear rectangle";
    EXPECT_EQ(border, kFormRect.w - 32) << "the panel's border along the team form's top";
  }
  // With the team the mate's voice chat invitation (15911) adds the bubble "语音聊天"; the scripts
  // show it as the skin's button on the team form, the run clicks it and the invitation is
  // accepted: the server hears 15913 with the conversation's key, the mate and no refusal.
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 AxAddBubble HWTalk 语音聊天"),
                                 U8(u8"[Script] 100 HWTalkBubble shown 0 语音聊天 60"), "[Script] 100 HWTalkBubble used 0",
                                 "[Script] 100 InvitePZTalk 60 ", "[Script] 100 HWTalkBubble hidden 0"}))
      << r.output;
  EXPECT_NE(log.find("sample_server: voice chat answer 15913 key=1407374883553281 inviter=281474976711766 "
                     "refuse=0\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(CountOf(log, "voice chat answer 15913"), 1u) << "one click, one answer";
  {
    // The bubble at (136, 12) of the form, 32 x 16, the common button: the skin's "ButtonNormal"
    // texel for texel inside its outline.
    const Picture voice = ReadPng(shots / "voice.png");
    ASSERT_EQ(voice.width, 1024u) << "the voice bubble's frame";
    const sampleframe::Image& b = sampleframe::kButtonNormal;
    const int bx = sampleteamlayout::kFormRect.x + 136, by = sampleteamlayout::kFormRect.y + 12;
    int same = 0, probed = 0;
    std::string first;
    for (int y = 2; y < b.h - 2; ++y)
      for (int x = 4; x < b.w - 4; ++x, ++probed) {
        const uint32_t want = sampleframe::ImageTexel(b, x, y) & 0xFFFFFFu, got = voice.At(bx + x, by + y);
        if (near(got, want)) ++same;
        else if (first.empty()) first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got) + " not " + std::to_string(want);
      }
    EXPECT_EQ(same, probed) << "the bubble's icon: " << first;
  }
  if (small.width == 800 && small.height == 600) {
    // After the device's reset the world still draws: right of the panels the strip holds many
    // colours, not one flat colour (the clear colour of a world not drawn), and nowhere do models
    // stand black (drawn without their textures).
    std::map<uint32_t, size_t> buckets;
    size_t all = 0;
    for (int y = 190; y < 600; ++y)
      for (int x = 680; x < 800; ++x, ++all) ++buckets[small.At(x, y)];
    size_t most = 0;
    for (const auto& [colour, count] : buckets) most = std::max(most, count);
    EXPECT_GE(buckets.size(), 200u) << "the world right of the panels";
    EXPECT_LT(double(most) / double(all), 0.3) << "one colour fills the world's strip";
    const auto black = [](uint32_t p) { return (p >> 16 & 0xFF) < 0x20 && (p >> 8 & 0xFF) < 0x20 && (p & 0xFF) < 0x20; };
    // The forms' translucent panels are told from the world by their logged rectangles.
    const std::vector<FormRect> smallForms = LoggedForms(r.output, "shot small", 800, 600);
    EXPECT_FALSE(smallForms.empty()) << "the forms over the 800 x 600 frame\n" << r.output;
    const auto [blackPixels, worldPixels] = WorldCount(small, 0, 0, 799, 599, smallForms, black);
    EXPECT_GT(worldPixels, 800u * 600u / 4) << "the world's pixels of the 800 x 600 frame; forms: " << ::testing::PrintToString(smallForms);
    EXPECT_LT(double(blackPixels), 0.005 * double(worldPixels)) << "black models";
    // The scripts' panel keeps its place and its title's glyphs: the title's ink (what differs
    // from the panel's frame colour) is the one of the frame before the change.
    const Picture before = ReadPng(shots / "notice.png");
    ASSERT_EQ(before.width, 1024u);
    const auto ink = [](const Picture& p, int x, int y) {
      return !ShowsPanel(p.At(x, y));
    };
    size_t inkBefore = 0, same = 0, inkAfter = 0;
    for (int y = 20; y < 76; ++y)
      for (int x = 20; x < 212; ++x) {
        inkBefore += ink(before, x, y) ? 1 : 0;
        inkAfter += ink(small, x, y) ? 1 : 0;
        same += ink(before, x, y) && ink(small, x, y) ? 1 : 0;
      }
    EXPECT_GT(inkBefore, 40u) << "the title's glyphs before the change";
    EXPECT_GE(same, inkBefore * 9 / 10) << "the title's glyphs after the change";
    EXPECT_LE(inkAfter, inkBefore + inkBefore / 10) << "the title's glyphs after the change";
  }
  // The frame taken in video mode (six seconds after V, the interface hidden by U so that no panel
  // covers the middle): the camera still looks at the player, but no dark pixels of its trousers
  // or its shadow stand in the middle. The following role's walk still leaves its prints there
  // (the hidden model's feet keep their keys): the prints the frame drew, as logged after it, are
  // not counted dark (a disc round each, its half diagonal and two pixels).
  const Picture hidden = ReadPng(shots / "video.png");
  ASSERT_EQ(hidden.width, 1024u) << "a frame before the resolution change";
  const auto dark = [](uint32_t p) { return (p >> 16 & 0xFF) < 0x40 && (p >> 8 & 0xFF) < 0x40 && (p & 0xFF) < 0x40; };
  const std::vector<FormRect> videoForms;  // none: the interface is hidden
  struct Print {
    float x, y, reach;
  };
  std::vector<Print> prints;
  const size_t printsAt = r.output.find("run script: footprints placed ", r.output.find(": shot video\n"));
  ASSERT_NE(printsAt, std::string::npos) << "the prints of the video-mode frame\n" << r.output;
  const size_t printsEnd = r.output.find("run script: line ", printsAt);
  for (size_t at = r.output.find("run script: footprint at ", printsAt); at < printsEnd;
       at = r.output.find("run script: footprint at ", at + 1)) {
    float x = 0, y = 0, cx = 0, cy = 0, life = 0;
    if (std::sscanf(r.output.c_str() + at, "run script: footprint at %f %f corner %f %f life %f", &x, &y, &cx, &cy, &life) == 5)
      prints.push_back({x, y, std::hypot(cx - x, cy - y) + 2.0f});
  }
  const auto onPrint = [&](int x, int y) {
    return std::any_of(prints.begin(), prints.end(),
                       [&](const Print& p) { return std::hypot(float(x) - p.x, float(y) - p.y) <= p.reach; });
  };
  size_t darkPixels = 0, middlePixels = 0;
  std::string darkAt;
  for (int y = 340; y <= 449; ++y)
    for (int x = 480; x <= 544; ++x)
      if (const auto world = WorldAt(hidden, x, y, videoForms)) {
        ++middlePixels;
        if (!dark(*world) || onPrint(x, y)) continue;
        if (++darkPixels <= 8) darkAt += " " + std::to_string(x) + "," + std::to_string(y);
      }
  std::string printsText;
  for (const Print& p : prints) printsText += " (" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
  EXPECT_GT(middlePixels, 65u * 110u * 3 / 4) << "the world's pixels of the middle; forms: " << ::testing::PrintToString(videoForms);
  EXPECT_LT(darkPixels, 20u) << "the video-mode frame shows the player: dark at" << darkAt << "; prints at" << printsText;
}

}  // namespace

// ---- the client's window on an X server of its own (Xvfb), played through xdotool

namespace {

bool OnPath(const char* name) {
  const std::string path = Env("PATH");
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = path.substr(start, end - start);
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Xvfb on a display it picks itself (-displayfd), 1280 x 1024 at 24 bits, stopped with the object.
class XServer {
 public:
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Start(std::string& why) {
    int fds[2];
    if (pipe(fds) != 0) return why = "no pipe", false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 3);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return why = "Xvfb did not start", false;
    display_ = ":" + number;
    return true;
  }
  // A command's output with DISPLAY naming this server.
  std::string Run(const std::string& command) const {
    std::string out;
    FILE* p = popen(("DISPLAY=" + display_ + " timeout 30 " + command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// An X window dump (xwd's format: a header of 25 big-endian words, the colour map, the pixels).
Picture ReadXwd(const fs::path& path) {
  Picture picture;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 100) return picture;
  auto word = [&](size_t i) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + i * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  };
  const uint32_t headerSize = word(0), width = word(4), height = word(5), byteOrder = word(7), bits = word(11),
                 rowBytes = word(12), red = word(14), green = word(15), blue = word(16), colours = word(19);
  const size_t first = size_t(headerSize) + size_t(colours) * 12;
  if (bits != 32 || width == 0 || height == 0 || first + size_t(rowBytes) * height > bytes.size()) return picture;
  auto channel = [](uint32_t v, uint32_t mask) {
    if (!mask) return 0u;
    while (!(mask & 1)) mask >>= 1, v >>= 1;
    return v & mask & 0xFF;
  };
  picture.width = width;
  picture.height = height;
  picture.rgb.resize(size_t(width) * height * 3);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + first + size_t(y) * rowBytes + x * 4;
      const uint32_t v = byteOrder == 0 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                                        : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
      uint8_t* out = picture.rgb.data() + (size_t(y) * width + x) * 3;
      out[0] = uint8_t(channel(v, red));
      out[1] = uint8_t(channel(v, green));
      out[2] = uint8_t(channel(v, blue));
    }
  return picture;
}

// The share of pixels whose channels all lie within tolerance of the other picture's.
double MatchingShare(const Picture& a, const Picture& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 0.0;
  size_t same = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3)
    same += std::abs(a.rgb[i] - b.rgb[i]) <= tolerance && std::abs(a.rgb[i + 1] - b.rgb[i + 1]) <= tolerance &&
            std::abs(a.rgb[i + 2] - b.rgb[i + 2]) <= tolerance;
  return double(same) / double(a.rgb.size() / 3);
}

class ClientWindowTest : public ClientRunTest {};

// One client shows its window on an X server and is played as a person would: the window has the
// client size, shows the frames the PNG files show, takes the account typed into the login screen
// (read back in code page 936 by the sample scripts) and F12 for their hot key; once a server
// listens the client logs in, enters the world and the main player walks where the ground is
// clicked; closing the window ends the client in its normal order.
TEST_F(ClientWindowTest, APersonSeesTypesClicksAndClosesTheGameWindow) {
  for (const char* tool : {"Xvfb", "xdotool", "xwd"})
    if (!OnPath(tool))
      GTEST_SKIP() << tool << " is missing (scripts/deps.sh installs it): the client's window is not tested here";
  XServer x;
  std::string why;
  ASSERT_TRUE(x.Start(why)) << why;
  // The sample server listens but stays stopped until the login screen has been played: the
  // client connects (the system completes the connection) and waits at the login screen for its
  // answer.
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server));
  ASSERT_GT(server, 0);
  kill(server, SIGSTOP);
  const fs::path shots = root_ / "shots";
  env_ = "DISPLAY=" + x.Display() + " GE_WINDOW=sdl GE_AUDIO=none GE_SCREENSHOT_DIR='" + shots.string() +
         "' GE_SCREENSHOT_FRAMES=every:20 ";
  std::mutex lock;
  std::string seen;
  std::vector<std::string> problems;
  std::string window, geometry;
  Picture captured, framed;
  auto has = [&](const std::string& mark) {
    std::lock_guard<std::mutex> hold(lock);
    return seen.find(mark) != std::string::npos;
  };
  auto waitFor = [&](const std::string& mark, int seconds) {
    for (int i = 0; i < seconds * 20 && !has(mark); ++i) usleep(50000);
    return has(mark);
  };
  auto frames = [&] {
    std::vector<std::pair<int, fs::path>> numbered;
    std::error_code ec;
    for (auto it = fs::directory_iterator(shots, ec); !ec && it != fs::directory_iterator(); ++it)
      numbered.emplace_back(std::atoi(it->path().stem().string().c_str() + 6), it->path());
    std::sort(numbered.begin(), numbered.end());
    return numbered;
  };
  std::thread person([&] {
    auto fail = [&](const std::string& what) {
      problems.push_back(what);
      if (runPid_ > 0) kill(runPid_, SIGTERM);
    };
    if (!waitFor("ProcedureChanged 0", 90)) return fail("the login screen never came");
    window = x.Run("xdotool search --sync --onlyvisible --pid " + std::to_string(runPid_.load()));
    window = window.substr(0, window.find('\n'));
    if (window.empty()) return fail("no visible window of the client");
    geometry = x.Run("xdotool getwindowgeometry --shell " + window);
    // The window as the PNG frame of the same present shows it: the client stopped just after a
    // frame of the login screen was written.
    const size_t before = frames().size();
    for (int i = 0; i < 200 && frames().size() < before + 2; ++i) usleep(50000);
    kill(runPid_, SIGSTOP);
    x.Run("xwd -silent -id " + window + " -out '" + (root_ / "window.xwd").string() + "'");
    captured = ReadXwd(root_ / "window.xwd");
    const auto list = frames();
    for (auto it = list.rbegin(); it != list.rend() && framed.rgb.empty(); ++it) framed = ReadPng(it->second);
    kill(runPid_, SIGCONT);
    // Typing into the account box, then the hot key.
    x.Run("xdotool windowfocus --sync " + window);
    x.Run("xdotool mousemove --window " + window + " 512 330 click 1");
    usleep(300000);
    x.Run("xdotool type --delay 40 h170");
    if (!waitFor("Account text h170 [", 20)) return fail("the typed account never reached the account box");
    x.Run("xdotool key F12");
    if (!waitFor("HotKey F12", 20)) return fail("F12 never reached the scripts' hot key");
    // Now the server answers: the login, the selection and, once the run script clicks
    // "btnEntryGame" a second later, the world.
    kill(server, SIGCONT);
    if (!waitFor("ProcedureChanged 3", 60)) return fail("the world was never entered");
    for (int i = 0; i < 120 && !has("MainPlayerMove"); ++i) {
      x.Run("xdotool mousemove --window " + window + " 700 560 click 1");
      usleep(500000);
    }
    if (!has("MainPlayerMove")) return fail("the main player never walked");
    x.Run("xdotool windowclose " + window);
  });
  const RunResult r = RunUntil([&](const std::string& out) {
    std::lock_guard<std::mutex> hold(lock);
    seen = out;
    return false;  // until the client ends
  });
  person.join();
  kill(server, SIGCONT);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  for (const std::string& p : problems) ADD_FAILURE() << p << "\n" << r.output;
  EXPECT_NE(geometry.find("WIDTH=1024"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("HEIGHT=768"), std::string::npos) << geometry;
  ASSERT_EQ(captured.width, 1024u);
  ASSERT_EQ(framed.width, 1024u);
  const double share = MatchingShare(captured, framed, 3);
  EXPECT_GT(share, 0.98) << "the window shows what the frames show";
  std::printf("window and frame alike: %.4f of the pixels\n", share);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"Window: real windows on the x11 display, 1280x1024",
                                 "ProcedureChanged 0",
                                 "Account text h170 [68313730]",
                                 "HotKey F12",
                                 "ProcedureChanged 3",
                                 "MainPlayerMove",
                                 "Window: the window was closed by another client",
                                 "[App] 100 Shutdown",
                                 "[App] 100 Destroy Input",
                                 "[App] 100 Destroy Graphics",
                                 "[App] 100 Shutdown done"}))
      << r.output;
  EXPECT_EQ(r.output.find("drawing backend unavailable"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
}

}  // namespace

namespace {

// The welcome box the sample scripts open when the world's HUD is up ("Messagebox.fcf": its form at
// (352, 24), 320 x 160, framed in the select frame's colour; the one-button group's OK button at
// (110, 6) of the group at (0, 104), 100 x 36; its close button at (292, 4), 24 x 20): a click on
// OK (injected on SIGUSR1) answers 1, the scripts log "SampleWelcome 1" and the box is gone. The box
// opens while the world layer's loading form (the same frame colour over the whole screen) is still
// up, so the click waits for the box over the world. Once the answer is logged the sample server is
// asked for the transfer (its SIGUSR1): the transfer screen shows its form ("winSilentLoad.fcf" at
// (312, 600), 400 x 64, the same frame colour) over the captured world, the ground around it.
TEST_F(ClientRunTest, TheWelcomeBoxAnswersItsOkButtonAndTheTransferScreenFollows) {
  constexpr int kBoxX = 352, kBoxY = 24, kBoxW = 320, kBoxH = 160;
  const int okX = kBoxX + 110 + 50, okY = kBoxY + 104 + 6 + 18;  // the OK button's middle
  constexpr int kScreenX = 312, kScreenY = 600, kScreenW = 400, kScreenH = 64;
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:10 GE_SIGNAL_CLICK=" +
         std::to_string(okX) + "," + std::to_string(okY) + " ";
  const auto near = [](uint32_t rgb, uint32_t argb) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(rgb >> shift & 0xFF) - int(argb >> shift & 0xFF)) > 2) return false;
    return true;
  };
  // The frame's corners, inside its border, clear of the text and the buttons.
  const auto corners = [](int x, int y, int w, int h) {
    return std::vector<std::pair<int, int>>{{x + 4, y + 4}, {x + w - 5, y + 4}, {x + 4, y + h - 5}, {x + w - 5, y + h - 5}};
  };
  auto boxProbes = corners(kBoxX, kBoxY, kBoxW, kBoxH);
  boxProbes[1].second = kBoxY + 4 + 24;  // below the close button
  const auto screenProbes = corners(kScreenX, kScreenY, kScreenW, kScreenH);
  const auto shows = [&](const Picture& p, const std::vector<std::pair<int, int>>& probes) {
    if (p.width != 1024 || p.height != 768) return false;
    for (const auto& [x, y] : probes)
      if (!ShowsPanel(p.At(x, y))) return false;
    return true;
  };
  const auto list = [&] { return NumberedFrames(shots); };
  std::atomic<bool> boxShown{false}, answered{false}, done{false};
  std::thread clicker([&] {
    // The last resort against a client that stops printing comes after RunUntil's own two minutes
    // (two SIGTERMs in a row end the client without its orderly exit).
    for (int i = 0; i < 300 && !done; ++i) {
      usleep(500000);
      if (boxShown && !answered && runPid_ > 0) kill(runPid_, SIGUSR1);
    }
    if (!done && runPid_ > 0) kill(runPid_, SIGTERM);
  });
  size_t framesAtAnswer = 0, framesAtTransfer = 0;
  bool transferSeen = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("drawing backend unavailable") != std::string::npos) return true;
    const auto frames = list();
    // The box over the world, not over the loading form (whose last frames would follow an answer).
    if (!boxShown && out.find("AxShowMessageBox ") != std::string::npos && frames.size() >= 2) {
      const Picture p = ReadPng(frames[frames.size() - 2].second);
      boxShown = shows(p, boxProbes) && !ShowsPanel(p.At(512, 400));
    }
    if (out.find("SampleWelcome ") == std::string::npos) return false;
    answered = true;
    if (framesAtAnswer == 0) {
      framesAtAnswer = frames.size();
      kill(pid, SIGUSR1);
    }
    // The transfer screen is looked for in the frames written after the server sent the transfer.
    if (framesAtTransfer == 0) {
      std::ifstream in(root_ / "server.log");
      const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (log.find("sample_server: the role is transferred") == std::string::npos) return false;
      framesAtTransfer = std::max(frames.size(), framesAtAnswer);
    }
    for (size_t i = framesAtTransfer; i + 1 < frames.size() && !transferSeen; ++i)
      transferSeen = shows(ReadPng(frames[i].second), screenProbes);
    return transferSeen && frames.size() >= framesAtAnswer + 3;
  });
  done = true;
  clicker.join();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "OnPanelInit SampleHud", "AxShowMessageBox ", "SampleWelcome 1"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "SampleWelcome "), 1u) << "answered once";
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the role is transferred"), std::string::npos) << log;
  const auto frames = list();
  ASSERT_GT(frames.size(), framesAtAnswer);
  EXPECT_TRUE(boxShown) << "the box's frame at the top of the world";
  EXPECT_TRUE(transferSeen) << "the transfer screen's form";
  // Every frame after the answer: the box is gone. The transfer frames: the captured world around
  // the form (not its colour, not the clear colour; grass below it).
  for (size_t i = framesAtAnswer + 1; i + 1 < frames.size(); ++i) {
    SCOPED_TRACE(frames[i].second.filename().string());
    const Picture p = ReadPng(frames[i].second);
    ASSERT_EQ(p.width, 1024u);
    // (The box's top left corner lies over the head frame, a panel of its own.)
    for (size_t k = 1; k < boxProbes.size(); ++k)
      EXPECT_FALSE(ShowsPanel(p.At(boxProbes[k].first, boxProbes[k].second))) << boxProbes[k].first << "," << boxProbes[k].second;
    if (!shows(p, screenProbes)) continue;
    int grass = 0;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{kScreenX - 20, kScreenY + 32}, {kScreenX + kScreenW + 20, kScreenY + 32},
                                                               {512, kScreenY + kScreenH + 20}, {100, 740}, {924, 740}}) {
      const uint32_t pixel = p.At(x, y);
      // The captured world: not the clear colour (its own translucent panels may lie over it).
      EXPECT_NE(pixel, 0u) << "outside the form at " << x << "," << y;
      grass += IsGrass(pixel) ? 1 : 0;
    }
    EXPECT_GE(grass, 1) << "the ground around the form";
  }
}


// The kite beside the house circles its closed path once every kKiteSeconds by the client's clock.
// Each world frame is looked at along the test's own computation of that path (the model's keys:
// straight segments between kKitePathPoints points on the circle): the phases of the round at whose
// projected point some pixel within the kite's half side and 3 pixels shows the kite's colour
// (within 3 on each channel).
// The round starts when the model is loaded, so where it stands in a frame is the frame's time on
// the client's clock (written with the frame) less one start for the whole run: one start puts the
// kite where every frame that shows it shows it (within 100 ms of the round: the model poses itself
// every 50 ms), over frames spanning half a round and more of the client's clock, however far apart
// a loaded machine draws them. The frames looked at follow the welcome box's answer (the box covers
// part of the path).
TEST_F(ClientRunTest, TheKiteCirclesItsPathByTheClientsClock) {
  constexpr int kSteps = 400;  // phases looked at per round
  const long cycleMs = std::lround(kKiteSeconds * 1000.0f);
  constexpr long kSlackMs = 100, kSpanMs = 4000;
  constexpr size_t kShownWanted = 6;
  const float kx = mapgen::kSampleKite[0], ky = mapgen::kSampleKite[1];
  const float ground = mapgen::SampleWorldHeight(kx, ky) - 5.0f;
  std::vector<ScreenPoint> path;
  for (int i = 0; i < kSteps; ++i) {
    const GePoint3 p = KitePathPoint(float(i) / float(kSteps));
    path.push_back(ProjectFromSpawn(kx + p.x, ky + p.y, ground + p.z));
  }
  const uint32_t kite = uint32_t(kKiteColour[0]) << 16 | uint32_t(kKiteColour[1]) << 8 | kKiteColour[2];
  const auto near = [kite](uint32_t p) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(p >> shift & 0xFF) - int(kite >> shift & 0xFF)) > 3) return false;
    return true;
  };
  // The kite's body reaches half its side about its point on the path: in pixels there (about 8),
  // plus the 3 of the look, so that a view a few pixels off the test's camera still finds the kite
  // at the phase whose point lies inside its body.
  const ScreenPoint centre = ProjectFromSpawn(kx + kKiteRadius, ky, ground + kKiteHeight);
  const ScreenPoint rim = ProjectFromSpawn(kx + kKiteRadius, ky, ground + kKiteHeight + kKiteHalfSide);
  const int reach = 3 + std::abs(centre.y - rim.y);
  const auto phases = [&](const Picture& p) {
    std::vector<int> found;
    for (int i = 0; i < kSteps; ++i) {
      const ScreenPoint at = path[size_t(i)];
      if (ShareOf(p, at.x - reach, at.y - reach, at.x + reach, at.y + reach, near) > 0.0) found.push_back(i);
    }
    return found;
  };
  const fs::path timesFile = root_ / "frame-times.txt";
  struct Look {
    long ms = -1;  // on the client's clock
    std::vector<int> steps;
  };
  std::vector<Look> looks;
  constexpr size_t kSettled = 2;
  // Where the round stands at `ms` when it started at `start`, in steps; steps apart round the circle.
  const auto stepAt = [&](long ms, long start) {
    return double(((ms - start) % cycleMs + cycleMs) % cycleMs) / double(cycleMs) * kSteps;
  };
  const auto apart = [](double a, double b) {
    const double d = std::fmod(std::fabs(a - b), double(kSteps));
    return std::min(d, kSteps - d);
  };
  const double slackSteps = double(kSlackMs) / double(cycleMs) * kSteps;
  const auto fits = [&](const Look& look, long start) {
    const double expected = stepAt(look.ms, start);
    return std::any_of(look.steps.begin(), look.steps.end(), [&](int s) { return apart(s, expected) <= slackSteps; });
  };
  size_t shown = 0;
  long first = 0, last = 0;  // the client's times of the first and last frames showing the kite
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n";
  size_t next = SIZE_MAX;  // the next world frame to look at
  const auto enough = [&](const std::vector<fs::path>& world) {
    // (the newest frame, still being written when the answer was read, may be older than it)
    if (next == SIZE_MAX && runOutput_->find("SampleWelcome ") != std::string::npos) next = std::max(world.size() + 1, kSettled);
    if (next == SIZE_MAX) return false;
    const std::map<std::string, long> clock = ReadFrameClock(timesFile);
    for (size_t i = next; i < world.size(); next = ++i) {
      Look look;
      const auto it = clock.find(world[i].stem().string());
      if (it != clock.end()) look.ms = it->second;
      const Picture p = ReadPng(world[i]);
      if (look.ms >= 0 && p.width == 1024 && p.height == 768) look.steps = phases(p);
      if (!look.steps.empty()) {
        first = shown ? std::min(first, look.ms) : look.ms;
        last = shown ? std::max(last, look.ms) : look.ms;
        ++shown;
      }
      looks.push_back(look);
    }
    return (shown >= kShownWanted && last - first >= kSpanMs) || looks.size() > 80;
  };
  std::vector<fs::path> list;
  // On a clock paced to 100 ms a frame, so that a loaded client's long frames never step the
  // kite's round by more than its slack; without the NPC's cast, whose beam and orange rays cross
  // the frames measured on a slow machine.
  const RunResult r = RunIntoTheWorld(kSettled + 1, list, nullptr, enough, nullptr, 6,
                                      "GE_PACED_CLOCK=100 GE_SCREENSHOT_TIMES='" + timesFile.string() + "' ", "--no-cast");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The start that puts the kite where the most frames show it.
  long best = 0;
  size_t fitted = 0;
  for (long start = 0; start < cycleMs; start += 5) {
    const size_t n = size_t(std::count_if(looks.begin(), looks.end(), [&](const Look& l) { return !l.steps.empty() && fits(l, start); }));
    if (n > fitted) fitted = n, best = start;
  }
  std::string seen;
  for (const Look& look : looks) {
    seen += " " + std::to_string(look.ms) + ":";
    if (look.steps.empty()) seen += "none";
    for (size_t i = 0; i < look.steps.size(); ++i) {
      if (i > 0 && look.steps[i] == look.steps[i - 1] + 1 && i + 1 < look.steps.size() && look.steps[i + 1] == look.steps[i] + 1)
        continue;  // inside a run
      const bool runEnd = i > 0 && look.steps[i] == look.steps[i - 1] + 1;
      seen += (runEnd ? ".." : i > 0 ? "," : "") + std::to_string(look.steps[i]);
    }
    if (!look.steps.empty()) seen += "@" + std::to_string(std::lround(stepAt(look.ms, best)));
  }
  std::string where = " (client ms:phase steps of " + std::to_string(kSteps) + "@where the best start " +
                      std::to_string(best) + " ms puts it)" + seen + "; path every 25 steps:";
  for (int i = 0; i < kSteps; i += 25)
    where += " " + std::to_string(path[size_t(i)].x) + "," + std::to_string(path[size_t(i)].y);
  ASSERT_GE(shown, kShownWanted) << "frames showing the kite on its path" << where;
  EXPECT_GE(last - first, kSpanMs) << "the client's time those frames span" << where;
  EXPECT_EQ(fitted, shown) << "no one start of the round puts the kite where every frame shows it" << where;
  // Not standing still: the frames do not all show it at the same phases.
  const auto firstShown = std::find_if(looks.begin(), looks.end(), [](const Look& l) { return !l.steps.empty(); });
  EXPECT_TRUE(std::any_of(looks.begin(), looks.end(),
                          [&](const Look& l) { return !l.steps.empty() && l.steps != firstShown->steps; }))
      << where;
}

// The sparks before the house rise from where they were saved, each by its own velocity, by the
// client's clock: the test integrates each particle's place (its saved place plus its velocity times
// the time since the system's first step) and looks for the sparks' colour within 3 pixels of its
// projection (within 3 on each channel). The first step comes when the model is first posed, so one
// start for the whole run is fitted: it must put at least three in four of the sparks each frame
// has on screen where the frame shows the colour, in two frames at least 3 s apart on the client's
// clock (the slowest spark moves 7 pixels in that time, the fastest more than 20, so sparks that
// stood still fit no one start). Frames follow the welcome box's answer.
TEST_F(ClientRunTest, TheSparksRiseByTheirVelocitiesOnTheClientsClock) {
  constexpr long kApartMs = 3000;
  constexpr int kOnScreenWanted = 6;
  const float sx = mapgen::kSampleSparks[0], sy = mapgen::kSampleSparks[1];
  const float ground = mapgen::SampleWorldHeight(sx, sy) - 5.0f;
  const auto sparkAt = [&](uint32_t i, double seconds) {
    const GePoint3 p = SparkStart(i), v = SparkVelocity(i);
    const float t = float(seconds);
    return ProjectFromSpawn(sx + p.x + v.x * t, sy + p.y + v.y * t, ground + p.z + v.z * t);
  };
  const auto spark = [](uint32_t p) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(p >> (16 - 8 * c) & 0xFF) - int(kSparkColour[c])) > 3) return false;
    return true;
  };
  struct Look {
    long ms = -1;  // on the client's clock
    Picture picture;
  };
  // The sparks on screen at `ms` for a start at `start`, and how many of them the frame shows.
  const auto count = [&](const Look& look, long start, int& onScreen) {
    onScreen = 0;
    int found = 0;
    for (uint32_t i = 0; i < kSparkCount; ++i) {
      const ScreenPoint at = sparkAt(i, double(look.ms - start) / 1000.0);
      if (at.x < 8 || at.y < 8 || at.x > 1015 || at.y > 700) continue;  // off screen or under the bar
      ++onScreen;
      if (ShareOf(look.picture, at.x - 3, at.y - 3, at.x + 3, at.y + 3, spark) > 0.0) ++found;
    }
    return found;
  };
  const fs::path timesFile = root_ / "frame-times.txt";
  std::vector<Look> looks;
  constexpr size_t kSettled = 2;
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n";
  size_t next = SIZE_MAX;
  const auto enough = [&](const std::vector<fs::path>& world) {
    if (next == SIZE_MAX && runOutput_->find("SampleWelcome ") != std::string::npos) next = std::max(world.size() + 1, kSettled);
    if (next == SIZE_MAX) return false;
    const std::map<std::string, long> clock = ReadFrameClock(timesFile);
    for (size_t i = next; i < world.size(); next = ++i) {
      Look look;
      const auto it = clock.find(world[i].stem().string());
      if (it != clock.end()) look.ms = it->second;
      look.picture = ReadPng(world[i]);
      if (look.ms >= 0 && look.picture.width == 1024 && look.picture.height == 768) looks.push_back(std::move(look));
    }
    return (looks.size() >= 2 && looks.back().ms - looks.front().ms >= kApartMs + 500) || looks.size() > 40;
  };
  std::vector<fs::path> list;
  // Without the NPC's cast: on a slow machine its beam and orange rays cross the frames measured.
  const RunResult r = RunIntoTheWorld(kSettled + 1, list, nullptr, enough, nullptr, 6,
                                      "GE_SCREENSHOT_TIMES='" + timesFile.string() + "' ", "--no-cast");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_GE(looks.size(), 2u);
  // The two frames: the first after the answer and the first at least kApartMs after it.
  const Look& a = looks.front();
  const auto later = std::find_if(looks.begin(), looks.end(), [&](const Look& l) { return l.ms - a.ms >= kApartMs; });
  ASSERT_NE(later, looks.end()) << "no frame " << kApartMs << " ms after the first (" << a.ms << " ms)";
  const Look& b = *later;
  // The start that finds the most sparks in both frames, from the first's time backwards.
  long best = -1;
  int bestFound = -1, onA = 0, onB = 0, foundA = 0, foundB = 0;
  for (long start = a.ms; start >= 0; start -= 5) {
    int screenA = 0, screenB = 0;
    const int inA = count(a, start, screenA), inB = count(b, start, screenB);
    if (screenA + screenB == 0) break;  // every spark has risen above the screen
    if (inA + inB > bestFound) bestFound = inA + inB, best = start, onA = screenA, onB = screenB, foundA = inA, foundB = inB;
  }
  std::string where = " (frames at " + std::to_string(a.ms) + " and " + std::to_string(b.ms) + " ms, best start " +
                      std::to_string(best) + " ms; sparks in the first:";
  for (uint32_t i = 0; best >= 0 && i < kSparkCount; ++i) {
    const ScreenPoint at = sparkAt(i, double(a.ms - best) / 1000.0);
    where += " " + std::to_string(at.x) + "," + std::to_string(at.y);
  }
  where += ")";
  ASSERT_GE(best, 0) << where;
  EXPECT_GE(onA, kOnScreenWanted) << "sparks on screen in the first frame" << where;
  EXPECT_GE(onB, kOnScreenWanted) << "sparks on screen in the second frame" << where;
  // (The kite's post and banner before the house, and the ferryman's name plate, may hide a few.)
  EXPECT_GE(4 * foundA, 3 * onA) << "no one start puts the sparks where both frames show them" << where;
  EXPECT_GE(4 * foundB, 3 * onB) << "no one start puts the sparks where both frames show them" << where;
}

// The sparks' fountain sprays the whole run at its birth rate by the client's clock: in two frames
// at least 2 s apart (every fountain particle of the first has died by the second) the colours of
// its ramp cover, within the box the fountain's particles can reach, between a quarter of the
// squares the rate and life span keep alive and all of them with the saved sparks (overlaps hide
// some, never add), and the two frames are not the same pixels. Its gravity and colour keys show:
// near its mouth the white of a young particle, near its foot the orange of an old one, and none of
// its colours short of the end's orange (the saved sparks' own) above the apex the fastest particle
// reaches. Frames follow the welcome box's answer.
TEST_F(ClientRunTest, TheFountainSpraysAtItsBirthRateOnTheClientsClock) {
  constexpr long kApartMs = 2000;
  const float sx = mapgen::kSampleSparks[0], sy = mapgen::kSampleSparks[1];
  const float base = mapgen::SampleWorldHeight(sx, sy) - 5.0f;
  // The reach: up to the apex, out by the fastest sideways speed over a parent's and a child's life.
  const float fastest = kFountainSpeed + 0.5f * kFountainSpeedVar;
  const float up = FountainApex() + 2.0f * kFountainRadius + 4.0f;
  const float side = fastest * std::sin(0.5f) * (kFountainLife + kFountainChildLife) + 2.0f * kFountainRadius;
  // The screen box of a box of the world about the fountain.
  struct Box {
    int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
  };
  const auto onScreen = [&](float half, float low, float high) {
    Box box;
    for (int corner = 0; corner < 8; ++corner) {
      const ScreenPoint at = ProjectFromSpawn(sx + (corner & 1 ? half : -half), sy + (corner & 2 ? half : -half),
                                              base + (corner & 4 ? high : low));
      box.left = std::min(box.left, at.x), box.right = std::max(box.right, at.x);
      box.top = std::min(box.top, at.y), box.bottom = std::max(box.bottom, at.y);
    }
    box.left = std::max(box.left, 0), box.top = std::max(box.top, 0);
    box.right = std::min(box.right, 1023), box.bottom = std::min(box.bottom, 767);
    return box;
  };
  const Box reach = onScreen(side, -40.0f, up);
  int left = reach.left, top = reach.top, right = reach.right, bottom = reach.bottom;
  // A particle's square on screen, from the fountain's depth.
  const ScreenPoint low = ProjectFromSpawn(sx, sy, base), high = ProjectFromSpawn(sx, sy, base + 100.0f);
  const double pixelsPerUnit = std::abs(double(low.y - high.y)) / 100.0;
  const double square = std::pow(2.0 * kFountainRadius * pixelsPerUnit, 2.0);
  const double savedSquare = std::pow(2.0 * kSparkRadius * pixelsPerUnit, 2.0);
  // Live at once: a life span's births and a child life span's children (and the saved sparks).
  const double most = (kFountainRate * (kFountainLife + kFountainChildLife) + 2.0) * square + kSparkCount * savedSquare;
  const double least = kFountainRate * kFountainLife * 0.25 * square;
  // The fraction of a life whose ramp colour the pixel shows (within 4 on each channel), or -1.
  const auto ramp = [](float x, int c) {
    return 255.0f * (kFountainColourKeys[0][1 + c] + x * (kFountainColourKeys[1][1 + c] - kFountainColourKeys[0][1 + c]));
  };
  const auto fraction = [&](uint32_t p) {
    const float blue = float(p & 0xFF);
    const float x = std::clamp((ramp(0, 2) - blue) / (ramp(0, 2) - ramp(1, 2)), 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c)
      if (std::abs(float(p >> (16 - 8 * c) & 0xFF) - ramp(x, c)) > 4.0f) return -1.0f;
    return x;
  };
  const auto fountain = [&](uint32_t p) { return fraction(p) >= 0.0f; };
  struct Look {
    long ms = -1;
    Picture picture;
  };
  const fs::path timesFile = root_ / "frame-times.txt";
  std::vector<Look> looks;
  constexpr size_t kSettled = 2;
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n";
  size_t next = SIZE_MAX;
  const auto enough = [&](const std::vector<fs::path>& world) {
    if (next == SIZE_MAX && runOutput_->find("SampleWelcome ") != std::string::npos) next = std::max(world.size() + 1, kSettled);
    if (next == SIZE_MAX) return false;
    const std::map<std::string, long> clock = ReadFrameClock(timesFile);
    for (size_t i = next; i < world.size(); next = ++i) {
      Look look;
      const auto it = clock.find(world[i].stem().string());
      if (it != clock.end()) look.ms = it->second;
      look.picture = ReadPng(world[i]);
      if (look.ms >= 0 && look.picture.width == 1024 && look.picture.height == 768) looks.push_back(std::move(look));
    }
    return (looks.size() >= 2 && looks.back().ms - looks.front().ms >= kApartMs + 500) || looks.size() > 40;
  };
  std::vector<fs::path> list;
  // Without the NPC's cast: on a slow machine its beam and orange rays cross the frames measured.
  const RunResult r = RunIntoTheWorld(kSettled + 1, list, nullptr, enough, nullptr, 6,
                                      "GE_SCREENSHOT_TIMES='" + timesFile.string() + "' ", "--no-cast");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_GE(looks.size(), 2u);
  const Look& a = looks.front();
  const auto later = std::find_if(looks.begin(), looks.end(), [&](const Look& l) { return l.ms - a.ms >= kApartMs; });
  ASSERT_NE(later, looks.end()) << "no frame " << kApartMs << " ms after the first (" << a.ms << " ms)";
  const Look& b = *later;
  ASSERT_LT(left, right);
  ASSERT_LT(top, bottom);
  double coveredA = 0, coveredB = 0, both = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const bool ia = fountain(a.picture.At(x, y)), ib = fountain(b.picture.At(x, y));
      coveredA += ia, coveredB += ib, both += ia && ib;
    }
  const std::string where = " (frames at " + std::to_string(a.ms) + " and " + std::to_string(b.ms) + " ms; box " +
                            std::to_string(left) + "," + std::to_string(top) + ".." + std::to_string(right) + "," +
                            std::to_string(bottom) + "; a square " + std::to_string(square) + " px; pixels " +
                            std::to_string(coveredA) + " and " + std::to_string(coveredB) + ")";
  for (double covered : {coveredA, coveredB}) {
    EXPECT_GE(covered, least) << "too few fountain particles" << where;
    EXPECT_LE(covered, most) << "more than the rate and life spans keep alive" << where;
  }
  EXPECT_LT(both, 0.5 * std::min(coveredA, coveredB)) << "the same spray in both frames" << where;

  // Pixels of the box whose ramp fraction lies in [from, to].
  const auto count = [&](const Picture& picture, const Box& box, float from, float to) {
    int n = 0;
    for (int y = box.top; y <= box.bottom; ++y)
      for (int x = box.left; x <= box.right; ++x) {
        const float f = fraction(picture.At(x, y));
        n += f >= from && f <= to;
      }
    return n;
  };
  // Young at the mouth: the first fifth of a life stays within 30 units of the box and 60 above it.
  const Box mouth = onScreen(30.0f, -5.0f, 60.0f);
  // Old at the foot: the last third of a life, within the lowest 40 units.
  const Box foot = onScreen(side, -20.0f, 40.0f);
  // Above the apex: the rows over every corner of the reach (whose top is the apex).
  Box above = reach;
  above.bottom = reach.top - 1;
  above.top = 0;
  for (const Look* look : {&a, &b}) {
    const std::string at = " at " + std::to_string(look->ms) + " ms" + where;
    EXPECT_GT(count(look->picture, mouth, 0.0f, 0.2f), 0) << "no white of a young particle near the mouth" << at;
    EXPECT_GT(count(look->picture, foot, 0.67f, 1.0f), 0) << "no orange of an old particle near the foot" << at;
    if (above.bottom > above.top) {
      EXPECT_EQ(count(look->picture, above, 0.0f, 0.9f), 0) << "the spray above its apex" << at;
    }
  }
}


}  // namespace

// The artist file's two map models stand as entities where it places them: the signpost, made
// as the map's logic is read, and the barrel, made as its terrain chunk streams in, each in its
// own colour (lit) at its projected place. The scripts' double of the ferryman walks up the path
// towards the house and turns; the log holds the walk's and the turn's end once each, and after
// them a frame shows the double's blue clothes at its goal and none where it started.
TEST_F(ClientRunTest, MapModelsStandInPlaceAndTheFerrymansDoubleWalksToTheHouse) {
  // The models are lit as every actor is (their light-replacing texture aside) and unfogged: their
  // colour times one factor of light for all three channels, within 6.
  const auto solid = [](const uint8_t colour[3]) {
    return [colour](uint32_t p) {
      float dot = 0.0f, square = 0.0f;
      for (int c = 0; c < 3; ++c) {
        dot += float(p >> (16 - 8 * c) & 0xFF) * float(colour[c]);
        square += float(colour[c]) * float(colour[c]);
      }
      const float light = dot / square;
      if (light < 0.3f || light > 1.3f) return false;
      for (int c = 0; c < 3; ++c)
        if (std::fabs(float(p >> (16 - 8 * c) & 0xFF) - light * float(colour[c])) > 6.0f) return false;
      return true;
    };
  };
  const auto at = [](const float xy[2], float z) {
    return ProjectFromSpawn(xy[0], xy[1], mapgen::SampleWorldHeight(xy[0], xy[1]) + z);
  };
  const ScreenPoint sign = at(mapgen::kSampleSignpost, (kSignpostBoardBottom + kSignpostBoardTop) * 0.5f);
  const ScreenPoint barrel = at(mapgen::kSampleBarrel, kBarrelHeight * 0.5f);
  // The double's clothes (the torso of the NPC's blue body, at its own size), at the door and
  // where it started.
  const ScreenPoint door = at(mapgen::kSampleDoubleGoal, (kClothesBottom + kClothesTop) * 0.5f);
  const ScreenPoint start = at(mapgen::kSampleDoubleStart, (kClothesBottom + kClothesTop) * 0.5f);
  const auto blue = [](uint32_t p) {
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return b > r + 50 && b > g + 30;
  };
  const auto share = [](const Picture& p, const ScreenPoint& c, int half, auto test) {
    return ShareOf(p, c.x - half, c.y - half, c.x + half, c.y + half, test);
  };
  const auto shows = [&](const Picture& p) {
    return share(p, sign, 3, solid(kSignpostColour)) > 0.5 && share(p, barrel, 3, solid(kBarrelColour)) > 0.5 &&
           share(p, door, 8, blue) > 0.1 && share(p, start, 8, blue) == 0.0;
  };
  const char* turned = "AIActionEnd turn";
  std::vector<fs::path> list;
  size_t afterTurn = SIZE_MAX;
  fs::path seen;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    if (afterTurn == SIZE_MAX && runOutput_->find(turned) != std::string::npos) afterTurn = world.size();
    for (size_t i = afterTurn; seen.empty() && i < world.size(); ++i) {
      const Picture p = ReadPng(world[i]);
      if (p.width == 1024 && p.height == 768 && shows(p)) seen = world[i];
    }
    return !seen.empty() || (afterTurn != SIZE_MAX && world.size() > afterTurn + 40) || world.size() > 150;
  });
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(CountOf(r.output, "FireEvent AIActionEnd"), 2u) << r.output;
  EXPECT_EQ(CountOf(r.output, "AIActionEnd walk of "), 1u) << r.output;
  EXPECT_EQ(CountOf(r.output, turned), 1u) << r.output;
  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(seen.empty() ? list.back() : seen);
  ASSERT_EQ(shot.width, 1024u);
  EXPECT_GT(share(shot, sign, 3, solid(kSignpostColour)), 0.5)
      << "the signpost at " << sign.x << "," << sign.y << ": " << std::hex << shot.At(sign.x, sign.y);
  EXPECT_GT(share(shot, barrel, 3, solid(kBarrelColour)), 0.5)
      << "the barrel at " << barrel.x << "," << barrel.y << ": " << std::hex << shot.At(barrel.x, barrel.y);
  EXPECT_GT(share(shot, door, 8, blue), 0.1) << "the double at the door, " << door.x << "," << door.y << ": "
                                             << std::hex << shot.At(door.x, door.y);
  EXPECT_EQ(share(shot, start, 8, blue), 0.0) << "the double left " << start.x << "," << start.y;
}

// The clump right of the path: its blades show their texture's colours (a texel's within 8: dark
// feet, light tips, each blade its own tint) among the ground's between them, and no one colour
// fills the clump's rectangle.
TEST_F(ClientRunTest, TheGrassClumpsShowTheirBladesAmongTheGround) {
  const float gx = mapgen::kSampleGrassClumps[0][0], gy = mapgen::kSampleGrassClumps[0][1];
  const ScreenPoint clump = ProjectFromSpawn(gx, gy, mapgen::SampleWorldHeight(gx, gy) + 20.0f);
  const std::vector<uint32_t> texels = BladeTexelColours();
  const auto blade = [&](uint32_t p) { return IsBladeColour(texels, p, 8); };
  const int x0 = clump.x - 40, y0 = clump.y - 30, x1 = clump.x + 40, y1 = clump.y + 30;
  const auto shows = [&](const Picture& shot) { return ShareOf(shot, x0, y0, x1, y1, blade) > 0.05; };
  std::vector<fs::path> list;
  fs::path seen;
  size_t scanned = 0;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; seen.empty() && scanned < world.size(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width == 1024 && p.height == 768 && shows(p)) seen = world[scanned];
    }
    return !seen.empty() || world.size() > 60;
  });
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("Error Shader"), std::string::npos) << r.output;
  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(seen.empty() ? list.back() : seen);
  const double blades = ShareOf(shot, x0, y0, x1, y1, blade);
  EXPECT_GT(blades, 0.05) << "blades around " << clump.x << "," << clump.y << ": " << std::hex << shot.At(clump.x, clump.y);
  EXPECT_GT(1.0 - blades, 0.15) << "the ground between the blades around " << clump.x << "," << clump.y;
  std::map<uint32_t, int> colours;
  int pixels = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) ++colours[shot.At(x, y) & 0xFFFFFF], ++pixels;
  int most = 0;
  for (const auto& [colour, n] : colours) most = std::max(most, n);
  EXPECT_GE(colours.size(), 40u) << "colours in the clump's rectangle";
  EXPECT_LE(most, pixels * 6 / 10) << "one colour over the clump's rectangle";
}


namespace {

// The bounding box of screen points, and the same widened by `pad` pixels.
struct ScreenBox {
  int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
  void Add(const ScreenPoint& p) {
    left = std::min(left, p.x), right = std::max(right, p.x), top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  ScreenBox Padded(int pad) const { return ScreenBox{left - pad, top - pad, right + pad, bottom + pad}; }
};

}  // namespace

// The sample's effects in the world, each in the client's own frames and clock (its clock paced to
// at most 100 ms a frame, so that a slow client's frames still see a short effect):
// - the sword: the sample role's entry wears the sample weapon, whose equipment row's look names
//   the module "Sword" ("Weapons\Sword.nif"), and the scripts hang it on the right hand's bone; the
//   last frame at the spawn point shows the sword's colour rising from that bone's projection;
// - the glow: the NPC's cast (held by the server until the run script shoots every frame) plays
//   "1001_Attack.cmt", whose effect layer stands "SpellGlow.nif" on the NPC's root bone for 1.5 s
//   of the cinematic's time (a stop would fade it out over 0.8 s): frames show its gold around
//   the NPC, and none drawn later than that by the frames' own clock does; its beam joins his
//   hand to the role's chest meanwhile;
// - the click mark: a click on the path walks the role there, and once it has arrived (the camera
//   over the clicked point as it was over the spawn point) the mark's pink lies around the
//   role's feet, 15 above the ground, where the frame before the click showed none;
// - the trail: her normal attack ("1101_Attack.cmt") turns her sword's trail on for 3 s; walking
//   meanwhile, the blade leaves the trail's pale sheet beside her hand, and none after.
TEST_F(ClientRunTest, TheSwordTheCastsGlowAndTheClickMarkShowInTheWorld) {
  // Every frame from the cast on (g0 ...), then, 2.5 s of the client's clock later, frames past
  // any glow (h0 ...).
  constexpr int kShots = 40, kLaterShots = 10;
  constexpr double kGlowSpan = 1.5 + 0.8, kLater = 2.5;
  std::string world = "wait-gone LoadingProgressbar\nwait 3\nshot before\n";
  for (int i = 0; i < kShots; ++i) world += "shot g" + std::to_string(i) + "\n";
  world += "wait " + std::to_string(kLater) + "\n";
  for (int i = 0; i < kLaterShots; ++i) world += "shot h" + std::to_string(i) + "\n";
  world += "click-at 420 520\nwait-frames 2\nshot clicked\nwait 3\nshot arrived\n";
  // Then her normal attack (its trail on for 3 s), half a second later a walk further down the
  // path and every frame of it (t0 ..., within 2.5 s of the attack on a clock paced to at most
  // 100 ms a frame), then, 4 s later, frames past the trail (u0 ...).
  constexpr int kTrailShots = 20, kPastTrailShots = 5;
  world += "click Skill000\nwait 0.5\nclick-at 600 520\n";
  for (int i = 0; i < kTrailShots; ++i) world += "shot t" + std::to_string(i) + "\n";
  world += "wait 4\n";
  for (int i = 0; i < kPastTrailShots; ++i) world += "shot u" + std::to_string(i) + "\n";
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", (HeldSteps() + " --hold-cast").c_str(), world.c_str()));
  ServerStep("buff-remove");  // the buff's tint would colour the sword too
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_PACED_CLOCK=100 GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  bool castSaid = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (!castSaid && out.find("run script: shot g0 ") != std::string::npos) ServerStep("cast"), castSaid = true;
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos ||
           out.find("drawing backend unavailable") != std::string::npos;
  });
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  // Each shot's clock, from its log line.
  std::map<std::string, double> clockOf;
  for (size_t at = r.output.find("run script: shot "); at != std::string::npos;
       at = r.output.find("run script: shot ", at + 1)) {
    const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
    const size_t name = std::strlen("run script: shot "), clock = line.rfind(" at clock ");
    if (clock != std::string::npos) clockOf[line.substr(name, line.find(' ', name) - name)] = std::atof(line.c_str() + clock + 10);
  }
  ASSERT_EQ(clockOf.size(), size_t(kShots + kLaterShots + 3 + kTrailShots + kPastTrailShots)) << r.output;
  const auto read = [&](const std::string& name) {
    const Picture p = ReadPng(shots / (name + ".png"));
    EXPECT_EQ(p.width, 1024u) << name;
    EXPECT_EQ(p.height, 768u) << name;
    return p;
  };
  const Picture before = read("before");
  // The sword in the last frame before the click: the role stands at the spawn point, long past
  // the tints that colour it and what it holds (the prestige change's gold, the buff's).
  const Picture sword = read("h" + std::to_string(kLaterShots - 1));
  if (HasFailure()) return;
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1], ground = mapgen::SampleWorldHeight(sx, sy);

  // The effects' flat colours (each lit by its emissive colour alone), within 12 for the fog.
  const auto near = [](const float (&colour)[3]) {
    return [&colour](uint32_t p) {
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(p >> (16 - 8 * c) & 0xFF) - int(std::lround(colour[c] * 255.0f))) > 12) return false;
      return true;
    };
  };
  // The sword: its blade rises by its length from the right hand (the bone's place in the body's
  // rest pose, the role unturned at the spawn point), in its colour, and nothing else is.
  const auto blade = near(kSwordColour);
  constexpr float kHand[3] = {-21.0f, 0.0f, 93.0f};  // "Bip01 R Hand"
  const ScreenPoint hand = ProjectFromSpawn(sx + kHand[0], sy + kHand[1], ground + kHand[2]);
  const ScreenPoint tip = ProjectFromSpawn(sx + kHand[0], sy + kHand[1], ground + kHand[2] + kSwordLength);
  // Seen from behind, the helmet hides the blade's lower half: its upper half shows above it.
  const int middle = (tip.y + hand.y) / 2;
  EXPECT_GT(ShareOf(sword, hand.x - 24, tip.y - 12, hand.x + 24, middle, blade), 0.01)
      << "no sword around " << hand.x << "," << tip.y << ".." << middle;
  EXPECT_LT(ShareOf(sword, 0, 0, 1023, 767, blade), 0.001);

  // The glow around the NPC, on its root bone (scaled with the NPC).
  const ScreenPoint foot = ProjectSampleNpcPoint(0.0f), top = ProjectSampleNpcPoint(kSpellGlowHeight);
  const int halfWidth = std::max(8, (foot.y - top.y) * int(kSpellGlowHalfWidth) / int(kSpellGlowHeight));
  const auto gold = near(kSpellGlowColour);
  double firstGlow = -1.0, lastGlow = -1.0, lastShot = -1.0;
  std::string seen;
  std::vector<std::string> names;
  for (int i = 0; i < kShots; ++i) names.push_back("g" + std::to_string(i));
  for (int i = 0; i < kLaterShots; ++i) names.push_back("h" + std::to_string(i));
  for (const std::string& name : names) {
    const Picture p = read(name);
    const double clock = clockOf[name];
    lastShot = clock;
    if (p.width != 1024 || ShareOf(p, foot.x - halfWidth, top.y, foot.x + halfWidth, foot.y, gold) <= 0.05) continue;
    if (firstGlow < 0.0) firstGlow = clock;
    lastGlow = clock;
    seen += " " + name;
  }
  ASSERT_GE(firstGlow, 0.0) << "no frame shows the glow around " << foot.x << "," << top.y << ".." << foot.y;
  EXPECT_LE(lastGlow, firstGlow + kGlowSpan) << seen;
  EXPECT_GT(lastShot, firstGlow + kGlowSpan) << "the shots end at " << lastShot;
  EXPECT_LT(ShareOf(before, 0, 0, 1023, 767, gold), 0.001) << "a glow before the cast";
  // The cast's beam from the NPC's right hand ("Bip01 R Hand", 93 up) to the role's chest ("Bip01
  // Spine1", 130 up): its opaque core covers the point three quarters of the way between the two
  // bones' projections (clear of the NPC's hover tip, which covers the middle) in frames of the
  // cast and in none after it.
  const ScreenPoint npcHand = ProjectSampleNpcPoint(93.0f), chest = ProjectFromSpawn(sx, sy, ground + 130.0f);
  const int beamX = npcHand.x + 3 * (chest.x - npcHand.x) / 4, beamY = npcHand.y + 3 * (chest.y - npcHand.y) / 4;
  const auto jade = near(kChainBeamColour);
  std::string beamSeen, beamLater;
  for (const std::string& name : names) {
    const Picture p = read(name);
    if (p.width != 1024 || ShareOf(p, beamX - 10, beamY - 10, beamX + 10, beamY + 10, jade) <= 0.05) continue;
    (name[0] == 'g' ? beamSeen : beamLater) += " " + name;
  }
  EXPECT_FALSE(beamSeen.empty()) << "no frame of the cast shows the beam around " << beamX << "," << beamY;
  EXPECT_TRUE(beamLater.empty()) << "the beam after the cast:" << beamLater;
  EXPECT_EQ(ShareOf(before, beamX - 10, beamY - 10, beamX + 10, beamY + 10, jade), 0.0) << "a beam before the cast";

  // The mark: a ring of 2 x kPickMarkHalf at its scale of 1.5 on the ground, 15 above it, at the
  // clicked point just after the click (its fade barely begun: the ring's colours within 24), and
  // faded away under the feet once she has arrived.
  const auto ring = [](uint32_t p) { return IsPickMarkColour(p, 24); };
  ScreenBox mark;
  const float half = kPickMarkHalf * 1.5f;
  for (float dx : {-half, half})
    for (float dy : {-half, half}) mark.Add(ProjectFromSpawn(sx + dx, sy + dy, ground + 15.0f));
  const ScreenBox around = mark.Padded(6);
  const int markW = (around.right - around.left) / 2 + 4, markH = (around.bottom - around.top) / 2 + 4;
  EXPECT_EQ(ShareOf(read("h0"), 420 - markW, 520 - markH, 420 + markW, 520 + markH, ring), 0.0) << "a mark before the click";
  const Picture clicked = read("clicked");
  EXPECT_GT(ShareOf(clicked, 420 - markW, 520 - markH, 420 + markW, 520 + markH, ring), 0.05)
      << "no mark around the click at 420,520 within " << markW << " x " << markH;
  const Picture arrived = read("arrived");
  EXPECT_EQ(ShareOf(arrived, around.left, around.top, around.right, around.bottom, ring), 0.0)
      << "the mark not faded in " << around.left << "," << around.top << ".." << around.right << "," << around.bottom;

  // The trail: the camera keeps the walking role where she stood, and while the attack's trail
  // lasts its sheet follows the blade beside her hand: the trail's texture added over what lies
  // behind, lighter than the road and the grass there (every channel at least 140; the blade's own
  // colour aside). The frames past the trail hold only what stands in all of them (her name plate).
  const auto light = [&blade](uint32_t p) {
    return std::min({int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)}) >= 140 && !blade(p);
  };
  const auto lightShare = [&](const std::string& name) {
    const Picture p = read(name);
    return p.width == 1024 ? ShareOf(p, hand.x - 60, tip.y - 20, hand.x + 60, hand.y + 30, light) : 0.0;
  };
  double withTrail = 0.0, without = 0.0;
  for (int i = 0; i < kTrailShots; ++i) withTrail = std::max(withTrail, lightShare("t" + std::to_string(i)));
  for (int i = 0; i < kPastTrailShots; ++i) without = std::max(without, lightShare("u" + std::to_string(i)));
  EXPECT_GT(withTrail, without + 0.01) << "with the trail " << withTrail << ", after it " << without;
}

// The sample set: the role wears the sample sword and bracer, the two pieces of the sample set
// sharing their first element, so the set is active (kind 0, level 3) and the scripts hang the set
// light "SetLight.nif" on the root of her right hand's model (the sword, its grip in the hand): a
// frame at the spawn point shows the light's jade around the hand's projection and nowhere else.
// When the server swaps the sword for its better copy (two appended attributes), the scripts log
// one "AttrChangeHint" a changed attribute, and the light stays.
TEST_F(ClientRunTest, TheSampleSetLightsTheRolesHandAndABetterSwordHintsItsAttributes) {
  const std::string world = "wait-gone LoadingProgressbar\nwait 6\nshot set\nwait 4\nshot better\n";
  pid_t pid = -1;
  // No companion: how far it trails the role depends on the frame rate, and it can stand between
  // the camera and her hand.
  const std::string options = HeldSteps() + " --no-companion";
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", options.c_str(), world.c_str()));
  ServerStep("buff-remove");  // the buff's tint would colour the light too
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_PACED_CLOCK=100 GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  bool swapped = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (!swapped && out.find("run script: shot set ") != std::string::npos) ServerStep("better-sword"), swapped = true;
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos ||
           out.find("drawing backend unavailable") != std::string::npos;
  });
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  // The better copy's two appended attributes at attribute level 1 (A 1, B 0): kind 4 growing 3
  // a level and the pair kind 8 growing 2, at indices 13 and 12; nothing else changes.
  const int attack = rbin::kSampleAppendAttackGrowth / 10000, pair = rbin::kSampleAppendPairGrowth / 10000;
  EXPECT_TRUE(InOrder(r.output, {"run script: shot set ", "AttrChangeHint 5 12 +" + std::to_string(pair),
                                 "AttrChangeHint 5 13 +" + std::to_string(attack + pair), "run script: shot better "}));
  EXPECT_EQ(CountOf(r.output, "AttrChangeHint 5 "), 2u) << r.output;

  const auto jade = [](uint32_t p) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(p >> (16 - 8 * c) & 0xFF) - int(std::lround(kSetLightColour[c] * 255.0f))) > 12) return false;
    return true;
  };
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1], ground = mapgen::SampleWorldHeight(sx, sy);
  constexpr float kHand[3] = {-21.0f, 0.0f, 93.0f};  // "Bip01 R Hand" in the rest pose, the role unturned
  const ScreenPoint hand = ProjectFromSpawn(sx + kHand[0], sy + kHand[1], ground + kHand[2]);
  const ScreenPoint above = ProjectFromSpawn(sx + kHand[0], sy + kHand[1], ground + kHand[2] + kSetLightHalf);
  const int reach = std::max(12, 2 * (hand.y - above.y));
  for (const char* name : {"set", "better"}) {
    SCOPED_TRACE(name);
    const Picture frame = ReadPng(shots / (std::string(name) + ".png"));
    ASSERT_EQ(frame.width, 1024u);
    const double near = ShareOf(frame, hand.x - reach, hand.y - reach, hand.x + reach, hand.y + reach, jade);
    EXPECT_GT(near, 0.02) << "no set light around " << hand.x << "," << hand.y << " within " << reach;
    const double all = ShareOf(frame, 0, 0, 1023, 767, jade);
    EXPECT_LT(all * 1024 * 768, near * (2 * reach + 1) * (2 * reach + 1) * 1.05 + 4) << "the light's colour elsewhere";
  }
}

// K remoulds the worn bracer: the request (2259) names its guid, worn place and the scripts'
// quality and mode; the sample server's product (2258) is previewed and taken (2260, accepting);
// the bracer's new record with the sample attack attribute and the acknowledgement (2261) follow,
// and the attribute's hint comes before "EquipRemoldAck". K again splits the bracer (2066), the
// server answers with two split items.
TEST_F(ClientRunTest, TheWornBracerIsRemouldedAndItsNewAttributeHinted) {
  const std::string world = "wait-gone LoadingProgressbar\nwait 2\nkey 75\nwait 4\nkey 75\nwait 3\n";
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", nullptr, world.c_str()));
  env_ = "GE_PACED_CLOCK=100 ";
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos;
  });
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  // guid 0x5006, worn kind 1, place 3, then quality 1 and mode 1, or the accept flag 1.
  const std::string bracer = "0650000000000000" "01000000" "03000000";
  EXPECT_TRUE(InOrder(log, {"sample_server: workshop message 2259 bytes " + bracer + "0101\n",
                            "sample_server: workshop message 2260 bytes " + bracer + "0100\n",
                            "sample_server: the remoulded bracer is sent", "sample_server: split of 1 items asked"}))
      << log;
  const int attack = rbin::kSampleAppendAttackGrowth / 10000;
  EXPECT_TRUE(InOrder(r.output, {"SubmitEquipRemold true", "EquipRemoldProductSync source=true preview=true held=true",
                                 "SubmitEquipRemoldConfirm true", "AttrChangeHint 5 13 +" + std::to_string(attack),
                                 "EquipRemoldAck true", "SubmitEquipSplit true", "EquipSplitFinish 2"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "AttrChangeHint 5 "), 1u) << r.output;
}

// 9 enchases the sample material into the worn weapon's first hole: the request (2286) names no
// NPC, the weapon's worn place and guid, hole 0, the material's goods-bag index 4 and guid; the
// server sends the weapon with the gem and its success answer, and the scripts count one gem.
TEST_F(ClientRunTest, TheSampleGemIsEnchasedIntoTheWornWeapon) {
  const std::string world = "wait-gone LoadingProgressbar\nwait 2\nkey 57\nwait 3\n";
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", nullptr, world.c_str()));
  env_ = "GE_PACED_CLOCK=100 ";
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos;
  });
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  const std::string request = "0000000000000000" "01" "0100" "0050000000000000" "01000000" "00000000" "04000000"
                              "0550000000000000";
  EXPECT_TRUE(InOrder(log, {"sample_server: workshop message 2286 bytes " + request + "\n",
                            "sample_server: the enchased weapon is sent"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"AxSubmitEnchaseGem gems=0 valid=true", "NotifyEnchanseSuccess gems=1",
                                 "AxGetSkgmAttribDesc length="})) << r.output;
  EXPECT_EQ(r.output.find("AxGetSkgmAttribDesc length=-1"), std::string::npos) << r.output;
}

// The pond in the hollow left of the spawn point: its patch draws its water type's colour
// constants times its ripple layers at the type's full opacity, so the middle of the pond's screen
// rect shows that colour times a ripple grey (within 4); the ripples drift, so a frame a second
// later changes most of those pixels.
TEST_F(ClientRunTest, ThePondShowsItsWaterTypesColourInDriftingRipples) {
  const float px = mapgen::kSamplePond[0], py = mapgen::kSamplePond[1], level = mapgen::SamplePondLevel();
  const ScreenPoint centre = ProjectFromSpawn(px, py, level);
  // Where the water covers the deep hollow for sure: a third of its radius around the middle.
  const float reach = mapgen::kSamplePondRadius / 3.0f;
  const ScreenPoint near = ProjectFromSpawn(px + reach, py, level), left = ProjectFromSpawn(px, py - reach, level);
  const int halfWidth = std::max(2, std::abs(centre.x - left.x)), halfHeight = std::max(2, std::abs(near.y - centre.y));
  const int x0 = centre.x - halfWidth, y0 = centre.y - halfHeight, x1 = centre.x + halfWidth, y1 = centre.y + halfHeight;
  const auto water = [](uint32_t p) { return IsPondWater(p, 4.0f); };
  std::vector<fs::path> list;
  size_t seen = SIZE_MAX, scanned = 0;
  const auto shows = [&](const Picture& shot) { return ShareOf(shot, x0, y0, x1, y1, water) > 0.8; };
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; seen == SIZE_MAX && scanned < world.size(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width == 1024 && p.height == 768 && shows(p)) seen = scanned;
    }
    return (seen != SIZE_MAX && world.size() > seen + 20) || world.size() > 60;
  });
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("Error Shader"), std::string::npos) << r.output;
  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(seen == SIZE_MAX ? list.back() : list[seen]);
  EXPECT_GT(ShareOf(shot, x0, y0, x1, y1, water), 0.8)
      << "the pond around " << centre.x << "," << centre.y << " (" << halfWidth << " x " << halfHeight << "): " << std::hex
      << shot.At(std::clamp(centre.x, 0, 1023), std::clamp(centre.y, 0, 767));
  ASSERT_NE(seen, SIZE_MAX);
  ASSERT_GT(list.size(), seen + 20) << "frames after the pond showed";
  const Picture later = ReadPng(list[seen + 20]);
  ASSERT_EQ(later.width, 1024u);
  int changed = 0, all = 0;
  for (int y = std::max(y0, 0); y <= std::min(y1, 767); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, 1023); ++x, ++all) {
      const uint32_t a = shot.At(x, y), b = later.At(x, y);
      int most = 0;
      for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a >> (8 * c) & 0xFF) - int(b >> (8 * c) & 0xFF)));
      changed += most > 2;
    }
  EXPECT_GT(changed, all / 3) << "the ripples drift: of " << all << " pixels " << changed << " changed";
  EXPECT_GT(ShareOf(later, x0, y0, x1, y1, water), 0.8) << "the pond a second later";
}

// A click on the ground before the main player, up the path towards the house, walks it there:
// its walk clip's foot keys ("foot_l_1", "foot_r_2", the soles' nodes) each leave a print of the
// footprint atlas on the ground behind it, between it and the camera. The run script shoots four
// frames while it walks (the player's feet or legs may cover the newest prints of one) and after
// each logs the prints of that frame: how many were placed, and each live one's place on
// the screen and the seconds it has left. A print that nothing stands over shows its sole there
// (its darkest texel of the nine around its middle): the ground's brightness darkened towards the
// ink's by the sole's alpha times the print's share of its three seconds.
TEST_F(ClientRunTest, TheMainPlayersWalkLeavesFootprints) {
  constexpr int kShots = 4;
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 1\nclick-at 700 300\nwait 0.5\n";
  for (int i = 1; i <= kShots; ++i)
    worldSteps_ += "shot footprints-" + std::to_string(i) + "\nlog-footprints\nwait 0.25\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server));
  const fs::path shots = root_ / "shots";
  // On a clock paced to 100 ms a frame: a slowed client slows its time with its frames, so that
  // the walk's keys and the prints' three seconds span many frames.
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  const double ink = (samplefootprints::kInk[0] + samplefootprints::kInk[1] + samplefootprints::kInk[2]) / 3.0;
  unsigned placed = 0;
  bool oneShows = false;
  std::string report;
  size_t logged = 0;
  for (int i = 1; i <= kShots; ++i) {
    logged = r.output.find("footprints placed ", logged);
    ASSERT_NE(logged, std::string::npos) << r.output;
    unsigned live = 0;
    ASSERT_EQ(std::sscanf(r.output.c_str() + logged, "footprints placed %u, live %u", &placed, &live), 2);
    const size_t next = r.output.find("footprints placed ", logged + 1);
    const Picture shot = ReadPng(shots / ("footprints-" + std::to_string(i) + ".png"));
    ASSERT_EQ(shot.width, 1024u);
    const auto brightness = [&](int x, int y) {
      const uint32_t p = shot.At(std::clamp(x, 0, 1023), std::clamp(y, 0, 767));
      return (int(p >> 16 & 0xFF) + int(p >> 8 & 0xFF) + int(p & 0xFF)) / 3.0;
    };
    size_t shown = 0, seen = 0, fresh = 0;
    report += "\nshot " + std::to_string(i) + ": placed " + std::to_string(placed) + ", live " + std::to_string(live);
    for (size_t at = r.output.find("footprint at ", logged); at < next; at = r.output.find("footprint at ", at + 1)) {
      float x = 0, y = 0, cx = 0, cy = 0, life = 0;
      if (std::sscanf(r.output.c_str() + at, "footprint at %f %f corner %f %f life %f", &x, &y, &cx, &cy, &life) != 5)
        continue;
      ++seen;
      // The ground: a ring around the quad, twice its reach on the screen.
      const double reach = std::max(4.0, double(std::hypot(cx - x, cy - y)));
      double ground = 0;
      for (int k = 0; k < 16; ++k) {
        const double angle = k * 3.14159265 / 8.0;
        ground += brightness(int(x + 2.0 * reach * std::cos(angle)), int(y + 2.0 * reach * std::sin(angle))) / 16.0;
      }
      const double a = samplefootprints::kAlpha / 255.0 * life / GeFootprintManager::kLifetime;
      double middle = 255.0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) middle = std::min(middle, brightness(int(x) + dx, int(y) + dy));
      const double expected = ink * a + ground * (1.0 - a);
      report += " (" + std::to_string(int(x)) + "," + std::to_string(int(y)) + ": " + std::to_string(int(middle)) +
                " for " + std::to_string(int(expected)) + " over " + std::to_string(int(ground)) + ", life " +
                std::to_string(life) + ")";
      // Prints with a second or more left are dark enough to tell from the ground.
      if (life < 1.0f) continue;
      ++fresh;
      shown += std::abs(middle - expected) <= 20.0 && middle < ground - 10.0 * a ? 1 : 0;
    }
    EXPECT_EQ(seen, live) << "each live print of shot " << i << " on the screen";
    // The newest may still lie under the player's foot.
    oneShows = oneShows || (shown >= 1 && shown >= std::min<size_t>(fresh - 1, 2));
    logged = next;
  }
  EXPECT_GE(placed, 2u) << report;
  EXPECT_TRUE(oneShows) << report;
}

// The role stands at the spawn point in the sample armour its career's primary modules name
// (`tools/nif/SampleArmour.h`): each part's colour shows about its place on the body as the world
// camera sees it, and the breastplate's glow band round the spine. The test computes each colour
// from the part's texture (its DXT5 5:6:5 colour) under the sample effect's lighting (emissive 0.35
// plus twice the ambient and diffuse of the map's sun, facing anywhere): a pixel matches when its
// hue lies within a few degrees of that and its brightness within the lighting's range; the glow is
// lit by itself alone.
TEST_F(ClientRunTest, TheRoleWearsItsArmourPartsAndTheBreastplatesGlow) {
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1];
  const float ground = mapgen::SampleWorldHeight(sx, sy);
  struct Probe {
    const char* what;
    float rgb[3];      // the colour at full light
    float low, high;   // the light's range, as a factor of that colour
    ScreenPoint at;
  };
  const auto texel565 = [](const float c[3], float out[3]) {
    const int levels[3] = {31, 63, 31};
    for (int i = 0; i < 3; ++i)
      out[i] = float(std::lround(std::clamp(c[i], 0.0f, 1.0f) * float(levels[i]))) / float(levels[i]) * 255.0f;
  };
  // The material of the merged armour (ambient 0.2, diffuse 0.3, emissive 0.35) under the meadow's
  // sun: from ambient light alone to the sun full on it, its settings taken as they are or doubled.
  const float* sun = mapgen::kMeadowSetting.data();
  float low = 1.0f, high = 0.0f;
  for (int c = 0; c < 3; ++c) {
    low = std::min(low, 0.35f + 2.0f * 0.2f * sun[3 + c]);
    high = std::max(high, std::min(1.0f, 0.35f + 2.0f * (0.2f * 2.0f * sun[3 + c] + 0.3f * 2.0f * sun[6 + c])));
  }
  std::vector<Probe> probes;
  // Points on the body's axis at each part's height (the bind pose: the idle pose barely moves the
  // bones), so that whichever way the role faces the part lies round them.
  const float heights[] = {170.0f, 108.0f, 62.0f, 8.0f};
  for (size_t i = 0; i < std::size(samplearmour::kParts); ++i) {
    Probe p{samplearmour::kParts[i].slot, {}, low * 0.8f, high * 1.1f,
            ProjectFromSpawn(sx, sy, ground + heights[i])};
    texel565(samplearmour::kParts[i].colour, p.rgb);
    probes.push_back(p);
  }
  Probe glow{"glow", {}, 0.85f, 1.05f, ProjectFromSpawn(sx, sy, ground + 130.0f + samplearmour::kGlowLift)};
  texel565(samplearmour::kGlowColour, glow.rgb);
  probes.push_back(glow);
  const auto matches = [](const Probe& p, uint32_t pixel) {
    const float got[3] = {float(pixel >> 16 & 0xFF), float(pixel >> 8 & 0xFF), float(pixel & 0xFF)};
    float dot = 0, gg = 0, ee = 0;
    for (int c = 0; c < 3; ++c) dot += got[c] * p.rgb[c], gg += got[c] * got[c], ee += p.rgb[c] * p.rgb[c];
    if (gg <= 0 || ee <= 0) return false;
    const float ratio = std::sqrt(gg / ee), cosine = dot / std::sqrt(gg * ee);
    return cosine >= 0.985f && ratio >= p.low && ratio <= p.high;
  };
  // The pixels round the probe's point that show its colour.
  const auto count = [&](const Picture& shot, const Probe& p) {
    int n = 0;
    for (int y = p.at.y - 5; y <= p.at.y + 5; ++y)
      for (int x = p.at.x - 9; x <= p.at.x + 9; ++x)
        if (x >= 0 && y >= 0 && x < 1024 && y < 768 && matches(p, shot.At(x, y))) ++n;
    return n;
  };
  const auto dressed = [&](const Picture& shot) {
    if (shot.width != 1024 || shot.height != 768) return false;
    for (const Probe& p : probes)
      if (count(shot, p) < 3) return false;
    return true;
  };
  std::vector<fs::path> list;
  fs::path seen;
  size_t scanned = 0;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; seen.empty() && scanned < world.size(); ++scanned)
      if (dressed(ReadPng(world[scanned]))) seen = world[scanned];
    return !seen.empty() || world.size() > 60;
    // Nothing else shows round the role: no spell of the sample NPC (its chain beam, from him to
    // the role, has the glow's hue), no companion at its back.
  }, nullptr, 10, "", "--no-cast --no-companion");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("Armour: "), std::string::npos) << "no part refused: " << r.output;
  EXPECT_EQ(r.output.find("Armour atlas: "), std::string::npos) << "no texture refused: " << r.output;
  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(seen.empty() ? list.back() : seen);
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    EXPECT_GE(count(shot, p), 3) << "round " << p.at.x << "," << p.at.y << ": " << std::hex << shot.At(p.at.x, p.at.y);
  }
  // Outside the role's width the ground shows, not the armour.
  for (const Probe& p : probes) {
    Probe beside = p;
    beside.at.x += 60;
    EXPECT_EQ(count(shot, beside), 0) << p.what << " beside the role";
  }
}

// G makes the sample scripts pop up an art tip over the player (ArtTips.lua): the seal and the
// brush stroke of "ArtTips" in one front-layer row, centred on the player's middle on the screen
// (the scripts log the point), fading by its alpha keys (1 at 0 s, 0 at 1 s) and rising by its
// speed keys (160 pixels a second up at 0 s, 80 at 1 s). In three frames (the tip's age at each
// from the run script's log of the tips, on a clock paced to 50 ms a frame) the seal's vermilion
// shows where the test puts the row, blended over the ground by the alpha the keys give, the later
// frame's ground beneath (±3); after its second of life the tip is gone.
TEST_F(ClientRunTest, AnArtTipRisesAndFadesOverThePlayerByItsKeys) {
  worldSteps_ =
      "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\n"
      "key 71\nshot arttip-1\nlog-arttips\nwait 0.5\nshot arttip-2\nlog-arttips\nwait 0.7\nshot arttip-3\n"
      "log-arttips\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=50 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  // The player's middle as the scripts had it, on the player's column between feet and head.
  const size_t made = r.output.find("ArtTip ");
  ASSERT_NE(made, std::string::npos) << r.output;
  unsigned id = 0;
  float cx = 0, cy = 0;
  char seen[8] = {};
  ASSERT_EQ(std::sscanf(r.output.c_str() + made, "ArtTip %u over the player at %f %f %7s", &id, &cx, &cy, seen), 4);
  EXPECT_STREQ(seen, "true");
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1];
  const ScreenPoint feet = ProjectFromSpawn(sx, sy, mapgen::SampleWorldHeight(sx, sy));
  const ScreenPoint head = ProjectFromSpawn(sx, sy, mapgen::SampleWorldHeight(sx, sy) + kHumanoidHeight);
  EXPECT_NEAR(cx, float(feet.x), 12.0f);
  EXPECT_LT(cy, float(feet.y));
  EXPECT_GT(cy, float(head.y));
  // Each frame's tip age, from the log line after its shot ("none" once the tip is gone).
  std::vector<float> ages;
  for (int i = 1; i <= 3; ++i) {
    const size_t shot = r.output.find("shot arttip-" + std::to_string(i) + " with");
    ASSERT_NE(shot, std::string::npos) << r.output;
    const size_t count = r.output.find("art tips ", shot);
    ASSERT_NE(count, std::string::npos);
    unsigned tips = 0;
    ASSERT_EQ(std::sscanf(r.output.c_str() + count, "art tips %u", &tips), 1);
    float age = -1.0f;
    const std::string line = "art tip " + std::to_string(id) + " layer 1 age ";
    const size_t at = r.output.find(line, count);
    const size_t next = r.output.find("run script: line", count);
    if (tips > 0 && at != std::string::npos && at < next) age = float(std::atof(r.output.c_str() + at + line.size()));
    ages.push_back(age);
  }
  ASSERT_GT(ages[0], 0.0f) << r.output;
  ASSERT_GT(ages[1], ages[0] + 0.45f) << r.output;
  EXPECT_LT(ages[1], 1.0f);
  EXPECT_LT(ages[2], 0.0f) << "the tip is gone after its second";
  const Picture later = ReadPng(shots / "arttip-3.png");
  ASSERT_EQ(later.width, 1024u);
  // The seal's left and top: the row (32 + 4 + 48 wide, 32 high) centred on the tip's point.
  const auto sealAt = [&](float age) {
    const float y = cy - 160.0f * age + 40.0f * age * age;
    return std::pair<int, int>{int(std::lround(cx - 42.0f)), int(std::lround(y - 16.0f))};
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1) + " at age " + std::to_string(ages[i]));
    const Picture shot = ReadPng(shots / ("arttip-" + std::to_string(i + 1) + ".png"));
    ASSERT_EQ(shot.width, 1024u);
    const auto [left, top] = sealAt(ages[i]);
    const float alpha = std::round(std::clamp(1.0f - ages[i], 0.0f, 1.0f) * 255.0f) / 255.0f;
    int body = 0, matched = 0, sealed = 0;
    std::string misses;
    for (int ty = 0; ty < samplearttips::kSealSide; ++ty)
      for (int tx = 0; tx < samplearttips::kSealSide; ++tx) {
        if (!samplearttips::InSealBody(tx, ty)) continue;
        const int x = left + tx, y = top + ty;
        if (x < 0 || y < 0 || x >= 1024 || y >= 768) continue;
        ++body;
        const uint32_t got = shot.At(x, y), ground = later.At(x, y);
        bool near = true;
        for (int shift : {16, 8, 0}) {
          const float expected = float(samplearttips::kSeal >> shift & 0xFF) * alpha +
                                 float(ground >> shift & 0xFF) * (1.0f - alpha);
          near = near && std::fabs(float(got >> shift & 0xFF) - expected) <= 3.0f;
        }
        matched += near ? 1 : 0;
        sealed += NearColour(ground, samplearttips::kSeal, 40) ? 1 : 0;
        if (!near && misses.size() < 400) {
          char text[64];
          std::snprintf(text, sizeof text, " (%d,%d) %06x over %06x", x, y, got, ground);
          misses += text;
        }
      }
    ASSERT_GT(body, 300);
    EXPECT_GE(matched, body * 9 / 10) << "the seal at " << left << "," << top << " alpha " << alpha << ":" << misses;
    EXPECT_EQ(sealed, 0) << "no vermilion there once the tip is gone";
  }
}

// The account's hot keys come with the login answer (154: three records the player stored): the
// scripts hear "AcceleratorNotifySync". In the world B opens the bag; the sample material (its
// fifth place) dragged onto an ordinary place is refused with its notice and nothing goes out;
// the first stack dragged onto the second goes to the server as the move 2057 with its 7 bytes
// (places 20 and 21, a swap or merge of the whole stack).
TEST_F(ClientRunTest, HotKeysComeWithTheLoginAndTheBagKeepsTheMaterialToItsOwnBag) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 1\n"
                "key 66\nwait-window GoodsForm\nwait 1\nshot bag-material\ndrag Bag5 -42 0\nwait 1\n"
                "drag Bag1 42 0\nwait 2\nkey 66\n";
  const fs::path serverLog = root_ / "server.log";
  const auto served = [&] {
    std::ifstream in(serverLog);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>&) {
    return served().find("sample_server: message 2057 bytes") != std::string::npos;
  });
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string log = served();
  EXPECT_TRUE(InOrder(log, {"sample_server: the account's hot keys are sent (154)", "sample_server: the role's bag is sent",
                            "sample_server: message 2057 bytes 14001500000000\n"}))
      << log;
  EXPECT_EQ(CountOf(log, "message 2057 received"), 1u) << "the refused move never left";
  EXPECT_TRUE(InOrder(r.output, {"AcceleratorNotifySync", "ProcedureChanged 3",
                                 U8(u8"notice(3): 器灵只能放入器灵背包"), "TakeupItem 1"}))
      << r.output;
  EXPECT_EQ(r.output.find("AcceleratorNotifyResetDefault"), std::string::npos);
  EXPECT_EQ(r.output.find("TakeupItem 2"), std::string::npos) << "the refused material is not taken up";
}

// The role summons the sample companion (2151) and walks: afterwards its gold figure stands beside
// the role, inside a box around the role's place on the screen; the mate's companion came with his
// full state (16051); the scripts' scene target at the ferry landing is announced; the ferryman's
// sprite (its NPC sent by the server's "--sprite") circles him; the scene target's arrow lies at
// the role's feet pointing at the landing.
TEST_F(ClientRunTest, TheRolesCompanionFollowsItAcrossAWalk) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 2\nclick-at 700 300\nwait 4\nlog-companions\nshot companion\n"
                "wait 2\nlog-companions\nshot sprite-2\nwait 2\nlog-companions\nshot sprite-3\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server, "0", "--sprite"));
  const fs::path shots = root_ / "shots";
  // On a clock paced to 100 ms a frame: the companion's step grows by at most 15 units an update,
  // so a loaded client's long frames would leave it far behind the walk.
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  // GE_KEEP_COMPANION_SHOTS=<folder> keeps the three shots and the client's output to look at.
  if (const char* keep = std::getenv("GE_KEEP_COMPANION_SHOTS")) {
    for (const char* name : {"companion", "sprite-2", "sprite-3"})
      fs::copy_file(shots / (std::string(name) + ".png"), fs::path(keep) / (std::string(name) + ".png"),
                    fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "output.txt", std::ios::binary | std::ios::trunc) << r.output;
  }
  EXPECT_NE(r.output.find("SceneTargetSet: id"), std::string::npos) << r.output;
  const size_t own = r.output.find("companion of ");
  ASSERT_NE(own, std::string::npos) << r.output;
  unsigned long long owner = 0;
  int shown = 0;
  float cx = 0, cy = 0, cz = 0, ox = 0, oy = 0, oz = 0, sx = 0, sy = 0;
  ASSERT_EQ(std::sscanf(r.output.c_str() + own, "companion of %llu shown %d at %f %f %f owner at %f %f %f screen %f %f",
                        &owner, &shown, &cx, &cy, &cz, &ox, &oy, &oz, &sx, &sy),
            10)
      << r.output.substr(own, 200);
  EXPECT_EQ(shown, 1);
  EXPECT_LT(std::hypot(cx - ox, cy - oy), 50.0f) << "it kept up with the walk";
  EXPECT_GT(std::hypot(ox - mapgen::kSampleSpawn[0], oy - mapgen::kSampleSpawn[1]), 100.0f) << "the role walked";
  EXPECT_NE(r.output.find("companion of ", own + 1), std::string::npos) << "the mate's companion";
  const Picture shot = ReadPng(shots / "companion.png");
  ASSERT_EQ(shot.width, 1024u);
  // The gold of the companion's clothes, lit: red and green high, blue far below green.
  const auto gold = [](uint32_t p) {
    const int red = int(p >> 16 & 0xFF), green = int(p >> 8 & 0xFF), blue = int(p & 0xFF);
    return red > 100 && green * 4 > red * 3 && green <= red && blue * 3 < green;
  };
  // The box over the role's place: a figure's height above its feet, its reach to either side
  // (the quest mark of the ferryman's plate, gold too, stays below it).
  int found = 0;
  for (int y = std::max(0, int(sy) - 130); y <= std::min(767, int(sy) + 10); ++y)
    for (int x = std::max(0, int(sx) - 90); x <= std::min(1023, int(sx) + 90); ++x) found += gold(shot.At(x, y)) ? 1 : 0;
  EXPECT_GE(found, 40) << "around " << sx << "," << sy << "; " << r.output.substr(own, 200);
  // The ferryman's sprite, logged with each of the three shots: its NPC stands on his place and the
  // magenta figure flies around it, within the arcs' reach (240 units, half as much again at most).
  // On its arcs it may pass behind the camera or a tree: one of the shots shows it in the box from
  // its place to a figure's height above, seen from behind the walked role (the first companion
  // line is the role's own), its reach to either side.
  const auto magenta = [](uint32_t p) {
    const int red = int(p >> 16 & 0xFF), green = int(p >> 8 & 0xFF), blue = int(p & 0xFF);
    return red > 80 && blue * 4 > red * 3 && green * 3 < blue;
  };
  int best = 0;
  size_t sprite = 0;
  for (const char* name : {"companion", "sprite-2", "sprite-3"}) {
    SCOPED_TRACE(name);
    sprite = r.output.find("sprite of ", sprite + 1);
    ASSERT_NE(sprite, std::string::npos) << r.output;
    float px = 0, py = 0, pz = 0, psx = 0, psy = 0, nx = 0, ny = 0, nz = 0, nsx = 0, nsy = 0;
    ASSERT_EQ(std::sscanf(r.output.c_str() + sprite, "sprite of %llu at %f %f %f screen %f %f owner at %f %f %f screen %f %f",
                          &owner, &px, &py, &pz, &psx, &psy, &nx, &ny, &nz, &nsx, &nsy),
              11)
        << r.output.substr(sprite, 200);
    EXPECT_EQ(nx, mapgen::kSampleSpawn[0]) << "on the ferryman's place";
    EXPECT_EQ(ny, mapgen::kSampleSpawn[1] + 500.0f);
    EXPECT_LT(std::hypot(px - nx, py - ny), 240.0f * 1.5f + 50.0f) << "it circles him";
    const ScreenPoint feet = ProjectFromPlayerAt(ox, oy, px, py, pz);
    const ScreenPoint head = ProjectFromPlayerAt(ox, oy, px, py, pz + kHumanoidHeight);
    EXPECT_LT(std::hypot(float(feet.x) - psx, float(feet.y) - psy), 30.0f) << "the client's own projection";
    const Picture frame = ReadPng(shots / (std::string(name) + ".png"));
    ASSERT_EQ(frame.width, 1024u);
    int seen = 0;
    for (int y = std::max(0, std::min(head.y, feet.y) - 10); y <= std::min(767, std::max(head.y, feet.y) + 10); ++y)
      for (int x = std::max(0, feet.x - 90); x <= std::min(1023, feet.x + 90); ++x) seen += magenta(frame.At(x, y)) ? 1 : 0;
    best = std::max(best, seen);
  }
  EXPECT_GE(best, 40) << r.output.substr(r.output.find("sprite of "), 600);

  // The scene target's arrow ("Arrow_FX_01(root).nif" at the role's "Root"): flat kQuestArrowLift
  // above the role's feet, from kQuestArrowStart to kQuestArrowTip towards the target, in its
  // material's emissive colour alone (within 12 for the fog), and nowhere else in the frame.
  const size_t scene = r.output.find("scene target at ");
  ASSERT_NE(scene, std::string::npos) << r.output.substr(own, 400);
  float tx = 0, ty = 0, tz = 0;
  int hung = 0;
  ASSERT_EQ(std::sscanf(r.output.c_str() + scene, "scene target at %f %f %f arrow %d", &tx, &ty, &tz, &hung), 4);
  EXPECT_EQ(hung, 1);
  EXPECT_EQ(tz, oz) << "the target answers the role's height";
  const float toward = std::hypot(tx - ox, ty - oy);
  ASSERT_GT(toward, 1.0f);
  const float ux = (tx - ox) / toward, uy = (ty - oy) / toward;
  ScreenBox arrow;
  for (float along : {kQuestArrowStart, kQuestArrowHead, kQuestArrowTip})
    for (float side : {-kQuestArrowHeadHalf, kQuestArrowHeadHalf})
      arrow.Add(ProjectFromPlayerAt(ox, oy, ox + ux * along - uy * side, oy + uy * along + ux * side, oz + kQuestArrowLift));
  const auto lime = [](uint32_t p) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(p >> (16 - 8 * c) & 0xFF) - int(std::lround(kQuestArrowColour[c] * 255.0f))) > 12) return false;
    return true;
  };
  const ScreenBox around = arrow.Padded(6);
  int inside = 0, outside = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      if (!lime(shot.At(x, y))) continue;
      (x >= around.left && x <= around.right && y >= around.top && y <= around.bottom ? inside : outside) += 1;
    }
  EXPECT_GE(inside, 40) << "no arrow in " << around.left << "," << around.top << ".." << around.right << ","
                        << around.bottom << " towards " << tx << "," << ty;
  EXPECT_LE(outside, 10) << "the arrow's colour elsewhere";
}

// Twenty seconds into the world, and every eight after, the scripts' ferryman hails the player
// through "AxAddBubble": the bubble's
// paper (the sample skin's bubble frame) fills the rectangle above his projected head (his
// model's top between the humanoid's height and 80 more, his scale 1.5, then 50 up), one line of
// the interface font high, with the style's dark ink inside. The sample server's notice on
// channel bit 8 shows as a kind-3 notice: red on the lane of two.
TEST_F(ClientRunTest, TheFerrymanGreetsInABubbleOverHisHeadAndTheServersKindThreeNoticeIsRed) {
  const int lineHeight = DefaultFontLineHeight();
  ASSERT_GT(lineHeight, 0) << "the interface font";
  const float lift = 50.0f / kSampleNpcScale;
  const ScreenPoint lowHead = ProjectSampleNpcPoint(kHumanoidHeight + lift);
  const ScreenPoint highHead = ProjectSampleNpcPoint(kHumanoidHeight + 80.0f + lift);
  const int bubbleLine = int(float(lineHeight) * 1.4f);
  // Inside the frame's 6-pixel edges: from the highest top to the lowest bottom, and the 60 columns
  // left of the head (the quest trace form stands over the bubble's right half).
  const int top = highHead.y - 30 - bubbleLine - 10 + 6, bottom = lowHead.y - 20 - 6;
  const int left = lowHead.x - 60, right = lowHead.x;
  const auto count = [&](const Picture& p, uint32_t colour, int tolerance) {
    int n = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, int(p.height) - 1); ++y)
      for (int x = std::max(left, 0); x <= std::min(right, int(p.width) - 1); ++x)
        n += NearColour(p.At(x, y), colour & 0xFFFFFFu, tolerance) ? 1 : 0;
    return n;
  };
  const auto ink = [](uint32_t p) {
    return int(p >> 16 & 0xFF) < 0x90 && int(p >> 8 & 0xFF) < 0x80 && int(p & 0xFF) < 0x70;
  };
  const auto inked = [&](const Picture& p) {
    int n = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, int(p.height) - 1); ++y)
      for (int x = std::max(left, 0); x <= std::min(right, int(p.width) - 1); ++x) n += ink(p.At(x, y)) ? 1 : 0;
    return n;
  };
  const auto [noticeTop, noticeBottom] = LaneTwoNoticeRows(lineHeight);
  const auto red = [&](const Picture& p) {
    int n = 0;
    for (int y = std::max(noticeTop, 0); y < std::min(noticeBottom, int(p.height)); ++y)
      for (int x = 362; x < 662; ++x) n += IsNoticeRed(p.At(x, y)) ? 1 : 0;
    return n;
  };
  // The paper of a bubble at least 70 wide and a line high, less the text on it.
  const int paperAtLeast = 40 * (bubbleLine + 20 - 12);
  fs::path bubbleFrame, redFrame;
  size_t scanned = 0;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; scanned < world.size(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width != 1024 || p.height != 768) continue;
      if (bubbleFrame.empty() && count(p, samplebubble::kPaper, 6) >= paperAtLeast) bubbleFrame = world[scanned];
      if (redFrame.empty() && red(p) >= 12) redFrame = world[scanned];
    }
    return !bubbleFrame.empty() && !redFrame.empty() && runOutput_ &&
           runOutput_->find("notice(3): The ferry stays moored tonight") != std::string::npos;
  }, "FerrymanHails", 2);
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("[Script] 100 FerrymanHails"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("notice(3): The ferry stays moored tonight"), std::string::npos) << r.output;
  ASSERT_FALSE(bubbleFrame.empty()) << "no frame shows the bubble's paper in " << left << "," << top << ".." << right
                                    << "," << bottom;
  const Picture bubble = ReadPng(bubbleFrame);
  EXPECT_GE(count(bubble, samplebubble::kPaper, 6), paperAtLeast);
  EXPECT_GE(inked(bubble), 10) << "the greeting's text on the paper";
  ASSERT_FALSE(redFrame.empty()) << "no frame shows a red notice in rows " << noticeTop << ".." << noticeBottom;
}

// The mate's stall: O looks at it (the 348-byte peek, in the server's log); the server answers
// with two priced goods and the scripts log "PitchBuyOpen" with the mate's name and a line for
// each of the two places, and open the stall form; O again buys one of the first goods, and the
// purchase comes back as "PitchBuyItemChanged" of place 1, not emptied (5 in the stack). The same
// key's auction search comes back with the server's two listings.
TEST_F(ClientRunTest, TheMatesStallOpensWithItsTwoGoodsAndOneIsBought) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 3\nkey 79\nwait-window SamplePitchBuyForm\nwait 1\nkey 79\nwait 2\n";
  std::vector<fs::path> frames;
  const RunResult r = RunIntoTheWorld(2, frames, nullptr, nullptr, "PitchBuyItemChanged 1");
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  // The peek's 348 bytes: its kind, the owner, zeros.
  const std::string peek = "sample_server: stall request type=2 owner=1000000000456 bytes ";
  const size_t peekAt = log.find(peek);
  ASSERT_NE(peekAt, std::string::npos) << log;
  const std::string bytes = log.substr(peekAt + peek.size(), log.find('\n', peekAt) - peekAt - peek.size());
  EXPECT_EQ(bytes, "025604000000000100" + std::string(2 * 339, '0'));
  EXPECT_NE(log.find("sample_server: stall request type=3 owner=1000000000456 bytes 03560400000000010000000100"),
            std::string::npos);
  EXPECT_NE(log.find("sample_server: stall purchase place=0 count=1 granted"), std::string::npos);
  EXPECT_NE(log.find("sample_server: auction search start=0 filters=0"), std::string::npos);
  EXPECT_TRUE(InOrder(r.output, {"RequestPitchData 0", U8(u8"PitchBuyOpen 同伴 [] places 2"), "PitchPlace 1 item ",
                                 "PitchPlace 2 item ", "BuyPitchGoods 1 0", "PitchBuyItemChanged 1 false"}))
      << r.output;
  EXPECT_NE(r.output.find(" price 120\n"), std::string::npos);
  EXPECT_NE(r.output.find(" price 3000\n"), std::string::npos);
  EXPECT_TRUE(InOrder(r.output, {"AxAuctionBrowseSearch true", "AuctionSearchDone 2 0 2",
                                 U8(u8"AuctionListing 844424930131969 同伴 bid 0 buyout 500 least 100 left 3600"),
                                 U8(u8"AuctionListing 844424930131970 路人 bid 80 ")}))
      << r.output;
}

// With the mate's stall the sample server sends a sale from the role's own stall (two of the
// material at 3000 to the mate, the tax's high bits set) and its close in 60 s: the scripts log the
// sale line with the buyer's link and the money texts of 6000 and of the tax's low 300, and the
// close notice counts down from 60 in the client's clock. The opened stall also asks for the
// mate's farm (the 44-byte request by id), whose three lands the scripts list.
TEST_F(ClientRunTest, TheOwnStallsSaleAndTheServersCloseReachThePlayer) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 3\nkey 79\nwait-window SamplePitchBuyForm\nwait 12\n";
  std::vector<fs::path> frames;
  const RunResult r = RunIntoTheWorld(2, frames, nullptr, nullptr, "ServerCloseLeft 50");
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: a sale notice and the server close in 60 s are sent"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {U8(u8"PitchBuyOpen 同伴"), "PitchItemChanged 2 2 <style|value=V5_Bag_MoneyValue>[",
                                 U8(u8"]<superlink|type=0|text=同伴>花费"), U8(u8"从该摊位购买了2个"), "ServerClose 60",
                                 "ServerCloseLeft 60", "ServerCloseLeft 50"}))
      << r.output;
  // The mate's farm, asked for by his id when his stall opened: 44 bytes, type 1, his id, zeros.
  const std::string farm = "sample_server: farm request type=1 bytes ";
  const size_t farmAt = log.find(farm);
  ASSERT_NE(farmAt, std::string::npos) << log;
  const std::string farmBytes = log.substr(farmAt + farm.size(), log.find('\n', farmAt) - farmAt - farm.size());
  ASSERT_EQ(farmBytes.size(), 88u) << farmBytes;
  EXPECT_EQ(farmBytes.substr(16), "01000000" "5604000000000100" + std::string(48, '0'));
  EXPECT_TRUE(InOrder(r.output, {"RequestFarmData true", U8(u8"FarmDataRsp 0 同伴 lands 3 power 25"),
                                 U8(u8"FarmLand 0 空地 seed 0"), U8(u8"FarmLand 1 生长中 seed 4001 output 40 stolen 0"),
                                 U8(u8"FarmLand 2 已成熟 seed 4002 output 80 stolen 2"), "FarmTree seed 5001 status 2"}))
      << r.output;
  const size_t line = r.output.find("PitchItemChanged 2 2 ");
  ASSERT_NE(line, std::string::npos);
  const std::string sale = r.output.substr(line, r.output.find('\n', line) - line);
  EXPECT_NE(sale.find(U8(u8"花费6,000<img|file=Bag_V50.Bag_Money_Silver>（含税300<img|file=Bag_V50.Bag_Money_Silver>）")),
            std::string::npos)
      << sale;
}

// The role's own farm (--mount): at the step word "farm" the sample map's notice 2 comes, the
// scripts ask for the role's farm by its id, and the answer's three lands (the ripe one stolen
// from twice) are logged with the tree and the first mount's name.
TEST_F(ClientRunTest, TheRolesOwnFarmIsAskedForAtTheServersCueAndListedWithTheFirstMount) {
  pid_t pid = -1;
  ServerStep("farm");
  const std::string options = "--no-companion --mount " + HeldSteps();
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", options.c_str(),
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 3\n"));
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find("FarmMount ") != std::string::npos || out.find("run script: done") != std::string::npos;
  });
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the sample map's notice 2 (5118) is sent"), std::string::npos) << log;
  // 44 bytes: the requester, type 1 and the role's own id.
  EXPECT_NE(log.find("sample_server: farm request type=1 bytes 2301000000000100" "01000000" "2301000000000100"),
            std::string::npos)
      << log;
  EXPECT_TRUE(InOrder(r.output, {"RequestFarmData own true", U8(u8"FarmDataRsp 0 墨客 lands 3 power 25"),
                                 U8(u8"FarmLand 0 空地 seed 0"), U8(u8"FarmLand 1 生长中 seed 4001 output 40 stolen 0"),
                                 U8(u8"FarmLand 2 已成熟 seed 4002 output 80 stolen 2"), "FarmTree seed 5001 status 2",
                                 U8(u8"FarmMount 踏雪")}))
      << r.output;
}

// F in the world asks for the sample family's event list: the scripts log the request as sent,
// and the sample server logs its four bytes, the list's length of 200. When the family's record
// came the scripts logged its name, level and members, the highest contribution first; 1 sends
// the family's two notices, which the sample server logs with the record's 268 bytes.
TEST_F(ClientRunTest, TheSampleFamilysEventListIsAskedForByKey) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 3\nkey 70\nwait 2\nkey 49\nwait 2\n";
  std::vector<fs::path> frames;
  const RunResult r = RunIntoTheWorld(2, frames, nullptr, nullptr, "ZQFamilySystem_ChangeFamilyNotice sent");
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("ZQFamilySystem_RequestFamilyEventData true"), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"FireEvent AxNetFamilySyncInfo", U8(u8"FamilyInfo 青山 level 0 members 2\n"),
                                 U8(u8"FamilyMember 1 同伴 contribution 340\n"),
                                 U8(u8"FamilyMember 2 墨客 contribution 120\n"), "ZQFamilySystem_ChangeFamilyNotice sent"}))
      << r.output;
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: family event list request bytes c8000000\n"), std::string::npos) << log;
  EXPECT_NE(log.find("sample_server: family notice 9618 (268 bytes) public=c7e0c9bdc3cbbdf1cdedb0cbb5e3d2e9cac2 "
                     "private=c3cbc4dabeddb5e3d5bdb8c4d4dad6dcc1f9\n"),
            std::string::npos)
      << log;
}

// F asks for the family's events and, through the scripts' search object, for a search page: the
// sample server answers with five events of five kinds and a page of 14 of its 15 families. The scripts log the five lines oldest first (the tables
// name the NPC, the building, the fort's map and the live skill) and the page's rows, and the
// family's file under "UserData" holds the five events. A second run against the same folder logs
// the lines from that file when the family's record comes, before F asks the server again, whose
// answer then adds nothing.
TEST_F(ClientRunTest, TheSampleFamilysHistoryIsLoggedKeptInItsFileAndReadBackNextRun) {
  const std::vector<std::string> lines = {
      U8(u8"2025年12月20日  14:0 Wolves 血盟的 狼王 正在攻击 船夫"), U8(u8"2025年12月20日  14:10 议事厅 升级为 2级"),
      U8(u8"2025年12月20日  14:20 【墨川】据点 攻占成功！"), U8(u8"2025年12月20日  14:30 【云生】加入血盟"),
      U8(u8"2025年12月20日  14:40 【同伴】将雕刻研发到3级。")};
  const auto logged = [&](const std::string& reason) {
    std::vector<std::string> out;
    for (const std::string& line : lines) out.push_back("FamilyHistory " + reason + " " + line + "\n");
    return out;
  };
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 5\nkey 70\nwait 2\n";
  std::vector<fs::path> frames;
  RunResult r = RunIntoTheWorld(2, frames, nullptr, nullptr, "FamilySearchRow 13 ");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, logged("change"))) << r.output;
  EXPECT_EQ(r.output.find("FamilyHistory record"), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"UpdateJoinFamilyList 1/2 rows 14\n", U8(u8"FamilySearchRow 0 青山 level 3 同伴 members 3\n"),
                                 U8(u8"FamilySearchRow 13 盟14 level 5 盟主14 members 24\n")}))
      << r.output;
  // The scripts' search object asked for the page: level 1 and up, by level, descending.
  {
    std::ifstream served(root_ / "server.log");
    const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("sample_server: family search page 0 filters 1 (kind 4 value 1) sorts 1 (1 0) ascending 0\n"),
              std::string::npos)
        << log;
  }
  // The family's file, named by its id (0x5A11): the count and the five events.
  const auto familyFile = [&] {
    std::string found;
    for (const auto& entry : fs::recursive_directory_iterator(data_, ec_)) {
      std::string name = entry.path().filename().string();
      for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (name == "family23057.data") found = entry.path().string();
    }
    return found;
  };
  const std::string file = familyFile();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(fs::file_size(file), 4u + 5 * 61);
  const std::string where = fs::relative(file, data_).string();
  EXPECT_EQ(where, "userdata/family23057.data");
  // The next run reads the lines back when the family's record comes; the server's list adds none.
  // A fresh server log (the server's port is read from it) and frames; the user data stays.
  fs::remove(root_ / "server.log", ec_);
  fs::remove_all(root_ / "shots", ec_);
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 5\nkey 70\nwait 2\n";
  frames.clear();
  r = RunIntoTheWorld(2, frames, nullptr, nullptr, "UpdateJoinFamilyList ");
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> order = logged("record");
  order.push_back("ZQFamilySystem_RequestFamilyEventData true");
  EXPECT_TRUE(InOrder(r.output, order)) << r.output;
  EXPECT_EQ(r.output.find("FamilyHistory change"), std::string::npos) << r.output;
  EXPECT_EQ(fs::file_size(file), 4u + 5 * 61);
}

// Half a second after its system notice the sample server sends a loot roll for the sample goods
// with the role's choice and the outcome (the role's 120 and the mate's 30, halved as one is above
// 100), a material stack into the materials bag, a PK mode change refused by level and a PK result with the
// role's legal defence: the scripts hear the roll, the system chat shows the lines with "你" and
// "您", the bag's change fires its events, the refusal's notice shows once. B opens the bag before
// they come, its material tab shows the materials bag: the new stack's place is empty, and once the
// refusal's notice showed it draws the material's icon (the icon its goods row names).
TEST_F(ClientRunTest, TheServersLootRollNewStackAndPkAnswersReachThePlayer) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 1\n"
                "key 66\nwait-window GoodsForm\nclick MatsTab\nwait 1\nlog-windows\nshot mats-before\n"
                "wait-notice 当前等级不能改变pk模式\nwait 1\nshot mats-after\n";
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>&) {
    return runOutput_->find("shot mats-after with") != std::string::npos;
  }, "PlayerStoreSync 0");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: a loot roll, a new bag stack and the PK answers are sent"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "RollSyncNotify kind 2 quality ", " ends 1060 entity 393216:1",
                                 U8(u8"AxChat_AddChatText 19 你选择了需求:"), U8(u8"AxChat_AddChatText 19 60点:"),
                                 U8(u8")<br>      15点:"), U8(u8"您赢得了:"), "FireEvent PutDownItem",
                                 "FireEvent BagItemsChange", "FireEvent ItemChange",
                                 U8(u8"notice(3): 当前等级不能改变pk模式"), "RoleLegalDefEvent"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, U8(u8"notice(3): 当前等级不能改变pk模式")), 1u) << r.output;
  EXPECT_EQ(CountOf(r.output, "FireEvent BagItemsChange"), 1u) << r.output;
  // The round after: the acquired goods' hint, the repair line and notice, the split and the
  // warehouse (SampleItemMessages.h).
  EXPECT_NE(log.find("sample_server: acquired goods, a repair, a split and the warehouse are sent"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {"RoleLegalDefEvent", "FireEvent GetItem", "AxAddBattleHint 6 ",
                                 U8(u8"AxChat_AddChatText 19 装备修理成功！"), U8(u8"notice(5): 装备修理成功！"),
                                 "EquipSplitFinish 2 nil", "PlayerStoreSync 0 nil"}))
      << r.output;
  // The materials bag's places follow the item bag's 96 on the bag's windows (Bag1 the item bag's
  // first): the new stack's window, as the material page laid it out.
  const std::string slotName = "Bag" + std::to_string(97 + sampleitems::kNewStackPlace);
  const size_t listing = r.output.find(": log-windows\n");
  const size_t slotAt = r.output.find(" " + slotName + " \"", listing);
  ASSERT_TRUE(listing != std::string::npos && slotAt != std::string::npos) << r.output;
  FormRect slot;
  ASSERT_EQ(std::sscanf(r.output.c_str() + r.output.find('[', slotAt), "[%d %d %d %d]", &slot.x, &slot.y, &slot.w, &slot.h), 4);
  // The material's icon, as imagegen draws the icon the goods row names: its shape covers the
  // slot's middle in its colour.
  const sampleicons::Icon* icon = nullptr;
  for (const sampleicons::Icon& i : sampleicons::kIcons)
    if (std::string(i.name) == rbin::kSampleMaterialIcon) icon = &i;
  ASSERT_NE(icon, nullptr) << rbin::kSampleMaterialIcon;
  const auto middleShare = [&](const Picture& shot) {
    const int cx = slot.x + slot.w / 2, cy = slot.y + slot.h / 2;
    return ShareOf(shot, cx - 8, cy - 8, cx + 8, cy + 8, [&](uint32_t p) { return NearColour(p, icon->colour, 12); });
  };
  // The empty place was shot before the stack came.
  EXPECT_TRUE(InOrder(r.output, {"shot mats-before with", "FireEvent PutDownItem", "shot mats-after with"})) << r.output;
  const Picture before = ReadPng(root_ / "shots" / "mats-before.png");
  const Picture after = ReadPng(root_ / "shots" / "mats-after.png");
  ASSERT_TRUE(before.width > 0 && after.width > 0);
  EXPECT_EQ(middleShare(before), 0.0) << std::hex << before.At(slot.x + slot.w / 2, slot.y + slot.h / 2);
  EXPECT_GT(middleShare(after), 0.9) << std::hex << after.At(slot.x + slot.w / 2, slot.y + slot.h / 2);
  // GE_KEEP_STACK_SHOTS=<folder> keeps the two shots to look at.
  if (const char* keep = std::getenv("GE_KEEP_STACK_SHOTS"))
    for (const char* name : {"mats-before.png", "mats-after.png"})
      fs::copy_file(root_ / "shots" / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
}

// The server's view list repairs what the client holds: 10 s after the ferryman's full record (his
// two functions and three-point path) the sample server's NPC view list (--view-list) leaves him
// out and names a newcomer; the client lets the ferryman go ("MonsterLeave"), asks for the
// newcomer (16231) and draws him where his record puts him, between the spawn point and the
// ferryman's place, where the meadow showed before.
TEST_F(ClientRunTest, TheServersViewListTakesTheFerrymanAwayAndBringsANewcomer) {
  const float nx = mapgen::kSampleSpawn[0], ny = mapgen::kSampleSpawn[1] + 300.0f;
  const ScreenPoint chest =
      ProjectFromSpawn(nx, ny, mapgen::SampleWorldHeight(nx, ny) + (kClothesBottom + kClothesTop) * 0.5f * kSampleNpcScale);
  const auto body = [](uint32_t pixel) { return !IsGrass(pixel) && !IsMeadowSky(pixel); };
  const std::string newcomerEnter = "NpcEnter: id 562949953423225";  // 0x0002000000000779
  bool before = false, seen = false;
  size_t scanned = 0;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const bool entered = runOutput_->find(newcomerEnter) != std::string::npos;
    for (; scanned < world.size() && !seen; ++scanned) {
      const bool covered = body(ReadPng(world[scanned]).At(chest.x, chest.y));
      if (!entered) before = before || covered;
      else seen = seen || covered;
    }
    return seen;
  }, nullptr, 10, "", "--view-list");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the NPC view list leaves out the ferryman and names the newcomer"), std::string::npos)
      << log;
  EXPECT_NE(log.find("sample_server: the newcomer NPC is asked for (16231)"), std::string::npos) << log;
  // The ferryman's id 0x0002000000000777, his table id 101.
  EXPECT_TRUE(InOrder(r.output, {"NpcEnter: id 562949953423223", "MonsterLeave: 101 id 562949953423223", newcomerEnter}))
      << r.output;
  EXPECT_FALSE(before) << "the meadow at " << chest.x << "," << chest.y << " before the newcomer came";
  EXPECT_TRUE(seen) << "the newcomer's body at " << chest.x << "," << chest.y;
}

// F8 in the world takes the scripts' way into the sample's wheel instance away from the ferryman:
// the entry information asked for (2186) and answered (2187), the scripts enter (2113), the server
// switches the logic map to the wheel (2157) with its count-down and one wheel sync; the wheel's
// panel (76) shows its time, and the run's result
// (964 bytes) ends it ("InstanceEnd") before the way back hides the form.
TEST_F(ClientRunTest, TheWheelInstanceIsEnteredByScriptCountsDownAndEndsWithItsResult) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--no-companion",
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\n"
                                            "wait 1\nkey 119\n"));
  env_ = "GE_PACED_CLOCK=100 ";
  const std::string hidden = "[Instance] 100 panel 76 hidden";
  const RunResult r = RunUntil([&](const std::string& out) {
    const size_t ended = out.find("[Script] 100 InstanceEnd");
    return ended != std::string::npos && out.find(hidden, ended) != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(log, {"sample_server: the instance 1101's entry information is asked for and answered (2187)",
                            "sample_server: the role enters the wheel instance by script",
                            "sample_server: the wheel instance ends: its result (964 bytes) and the way back (2157)"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxSendInstanceEnterInfoReq 1101",
                                 "[Script] 100 EnterInstanceInfoRsp 1101",
                                 "[Instance] 100 panel 76 shown", "[Script] 100 InstanceEnd", hidden}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "[Script] 100 InstanceEnd"), 1u) << r.output;
  EXPECT_EQ(r.output.find("SingleInstanceEnd"), std::string::npos) << "a team instance of up to five" << r.output;
}

// The ferryman's way in: the run walks to him through the NPC list, his dialogue opens and F8
// picks his instance function (kind 9, map 1101): the entry information is asked for (2186) and
// answered (2187), and the entry goes by NPC (2119), never by script (2113).
TEST_F(ClientRunTest, TheFerrymansInstanceFunctionEntersTheWheelInstanceByNpc) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--no-companion",
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\n"
                                            "wait 1\nkey 78\nwait-window NpcListView\nwait 1\nclick NpcListView\n"
                                            "wait 0.5\nclick AutoMove\nwait-window NPCDialogListView\nwait 1\nkey 119\n"));
  env_ = "GE_PACED_CLOCK=100 ";
  const std::string hidden = "[Instance] 100 panel 76 hidden";
  const RunResult r = RunUntil([&](const std::string& out) {
    const size_t ended = out.find("[Script] 100 InstanceEnd");
    return ended != std::string::npos && out.find(hidden, ended) != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(log, {"sample_server: npc talk", "sample_server: message 2186 received",
                            "sample_server: the instance 1101's entry information is asked for and answered (2187)",
                            "sample_server: message 2119 received", "sample_server: the role enters the wheel instance by NPC",
                            "sample_server: the wheel instance ends: its result (964 bytes) and the way back (2157)"}))
      << log;
  EXPECT_EQ(log.find("sample_server: message 2113 received"), std::string::npos) << log;
  EXPECT_EQ(CountOf(log, "sample_server: message 2186 received"), 1u) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxFireNPCEntryFunc 4",
                                 "[Script] 100 EnterInstanceInfoRsp 1101",
                                 "[Instance] 100 panel 76 shown", "[Script] 100 InstanceEnd", hidden}))
      << r.output;
  EXPECT_EQ(r.output.find("AxSendInstanceEnterInfoReq"), std::string::npos) << "the menu asks, not the scripts" << r.output;
}

// The wheel the sample server puts behind the spawn point with the wheel instance (a trigger
// entity of the wheel row, its board "Monster\Wheel.nif") draws its ring cinematics in the OpenGL
// frames: the slot lamp runs round the ring while it spins, the three rooms of the sync and the
// hub stay lit, and once the client logs the stop only the target slot's lamp flashes, at its
// projected place; the result then ends the instance, and the scripts read its award and show it
// as a kind-0 notice on the board's lane of two.
TEST_F(ClientRunTest, TheWheelsLampRunsRoundItsRingAndStopsOnTheTargetSlot) {
  using namespace samplewheel;
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", ("--no-companion " + HeldSteps()).c_str(),
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\n"
                                            "wait 1\nkey 119\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1 ";
  constexpr int kStopSlot = 7;  // the sample sync's target
  const std::string stop = "[Instance] 100 the wheel stops on slot " + std::to_string(kStopSlot);
  const std::string hidden = "[Instance] 100 panel 76 hidden";
  const std::string awardNotice = U8(u8"notice(0): 墨川轮盘 轮盘已定！用时6秒，剩余84秒；经验+800，银两+150，物品1×2");
  size_t framesAtStop = 0, framesAtAward = 0;
  bool released = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("drawing backend unavailable") != std::string::npos) return true;
    if (out.find(stop) == std::string::npos) return false;
    const size_t frames = NumberedFrames(shots).size();
    if (framesAtStop == 0) framesAtStop = frames;
    // Three seconds of the paced clock (every fifth frame of 100 a second) after the stop.
    if (!released && frames >= framesAtStop + 60) released = true, ServerStep("wheel-end");
    if (framesAtAward == 0 && out.find(awardNotice) != std::string::npos) framesAtAward = frames;
    const size_t ended = out.find("[Script] 100 InstanceEnd");
    if (ended == std::string::npos || out.find(hidden, ended) == std::string::npos) return false;
    // A second of the award's notice (or the run's end without it).
    return framesAtAward == 0 ? out.find("[Script] 100 InstanceAward") != std::string::npos && frames > framesAtStop + 200
                              : frames >= framesAtAward + 20;
  });
  env_.clear();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"[Instance] 100 panel 76 shown", stop, "[Script] 100 InstanceEnd"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "[Instance] 100 the wheel stops"), 1u) << r.output;
  // The lamps' places: the wheel kWheelBehind behind the spawn point, on the ground there.
  const float cx = mapgen::kSampleSpawn[0] + kWheelBehind, cy = mapgen::kSampleSpawn[1];
  const float z = mapgen::SampleWorldHeight(cx, cy) + kWheelLift + kLampLift;
  const auto lamp = [&](float radius, int n, int count) {
    float x = 0.0f, y = 0.0f;
    LampAt(radius, n, count, x, y);
    return ProjectFromSpawn(cx + x, cy + y, z);
  };
  const auto shows = [](const Picture& p, const ScreenPoint& at, const float colour[3]) {
    const uint32_t c = uint32_t(std::lround(colour[0] * 255.0f)) << 16 | uint32_t(std::lround(colour[1] * 255.0f)) << 8 |
                       uint32_t(std::lround(colour[2] * 255.0f));
    int hits = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (at.x + dx >= 0 && at.y + dy >= 0 && at.x + dx < int(p.width) && at.y + dy < int(p.height) &&
            NearColour(p.At(at.x + dx, at.y + dy), c, 40))
          ++hits;
    return hits >= 5;
  };
  // Each frame's lit slots, then the frames after the last one that lit another slot than the target.
  const int target = kStopSlot - 1;
  std::vector<std::set<int>> lit;
  std::set<int> ran;  // every slot seen lit
  bool roomsAsSent = false, hub = false;
  fs::path keep;
  for (const auto& [n, path] : NumberedFrames(shots)) {
    const Picture p = ReadPng(path);
    if (p.width != 1024 || p.height != 768) continue;
    std::set<int> slots;
    for (int s = 0; s < kOuterSlots; ++s)
      if (shows(p, lamp(kSlotRadius, s, kOuterSlots), kSlotColour)) slots.insert(s);
    ran.insert(slots.begin(), slots.end());
    if (!slots.empty()) {
      bool rooms = true;
      for (int m = 0; m < kInnerRooms; ++m) rooms = rooms && shows(p, lamp(kRoomRadius, m, kInnerRooms), kRoomColour) == (m < 3);
      roomsAsSent = roomsAsSent || rooms;
      hub = hub || shows(p, lamp(0.0f, 0, 1), kRuneColour);
    }
    if (slots == std::set<int>{target}) keep = path;
    lit.push_back(slots);
  }
  size_t last = 0;  // one past the last frame lighting another slot
  for (size_t i = 0; i < lit.size(); ++i)
    if (!lit[i].empty() && lit[i] != std::set<int>{target}) last = i + 1;
  size_t targetAfter = 0, darkAfter = 0;
  for (size_t i = last; i < lit.size(); ++i) (lit[i].empty() ? darkAfter : targetAfter) += 1;
  if (const char* copy = std::getenv("GE_KEEP_WHEEL_FRAME"); copy && !keep.empty())
    fs::copy_file(keep, copy, fs::copy_options::overwrite_existing, ec_);
  EXPECT_GE(ran.size(), 12u) << "the lamp ran round the ring";
  EXPECT_GE(targetAfter, 6u) << "the target's lamp flashes after the stop (" << darkAfter << " dark frames)";
  EXPECT_GE(darkAfter, 2u) << "and goes dark between its flashes";
  EXPECT_TRUE(roomsAsSent) << "rooms 1 to 3 lit, 4 and 5 dark";
  EXPECT_TRUE(hub) << "the hub lit";
  // The award the scripts read (the role first, the passer-by's larger share of the message second)
  // and the notice they show: the instance's name, its success text, the time, the rewards.
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 InstanceEnd",
                                 "[Script] 100 InstanceAward InstanceEnd result 1 map 1101 spent 6 left 84 exp 800 "
                                 "silver 150 bound 0 max 3400 players 2 items 1",
                                 U8(u8"InstanceAwardPlayer 0 墨客 hurt 3400"), U8(u8"InstanceAwardPlayer 1 路人 hurt 1200"),
                                 "InstanceAwardItem 0 type 2 id 1 count 2", awardNotice}))
      << r.output;
  ASSERT_GT(framesAtAward, 0u) << r.output;
  // Drawn: the notice's colour on the lane of two's rows after the result, and in no frame between
  // the stop and the server's word for the result.
  const int lineHeight = DefaultFontLineHeight();
  ASSERT_GT(lineHeight, 0) << "the interface font";
  const auto [noticeTop, noticeBottom] = LaneTwoNoticeRows(lineHeight);
  const auto noticeInLane = [&](const Picture& p) {
    int n = 0;
    for (int y = std::max(noticeTop - 2 * lineHeight, 0); y < std::min(noticeBottom, int(p.height)); ++y)
      for (int x = 112; x < 912; ++x) n += IsNoticeKindZero(p.At(x, y)) ? 1 : 0;
    return n;
  };
  int before = 0, shown = 0;
  fs::path awardFrame;
  const auto all = NumberedFrames(shots);
  for (size_t i = framesAtStop; i < all.size(); ++i) {
    const Picture p = ReadPng(all[i].second);
    if (p.width != 1024 || p.height != 768) continue;
    const int count = noticeInLane(p);
    if (i < framesAtStop + 60) before = std::max(before, count);
    else if (count > shown) shown = count, awardFrame = all[i].second;
  }
  if (const char* copy = std::getenv("GE_KEEP_AWARD_FRAME"); copy && !awardFrame.empty())
    fs::copy_file(awardFrame, copy, fs::copy_options::overwrite_existing, ec_);
  EXPECT_LT(before, 6) << "no kind-0 notice before the result";
  EXPECT_GE(shown, 40) << "the award's notice drawn on its lane (its glyphs' cores in the colour)";
}

// With --carriage the escort carriage comes into view at its place (a trigger entity of the
// sample's carriage row, "镖车") and the load that follows names it: the client calls it the role's
// own, once, after it came.
TEST_F(ClientRunTest, TheEscortCarriageNamedByItsLoadIsCalledTheRoles) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--no-companion --carriage"));
  const std::string called = U8(u8"the escort carriage is called 墨客的镖车");
  const fs::path shots = root_ / "shots";
  // GE_KEEP_CARRIAGE_NAME_FRAME=<file> keeps a frame some 40 frames after the rename.
  const char* keep = std::getenv("GE_KEEP_CARRIAGE_NAME_FRAME");
  if (keep) env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:20 ";
  size_t framesAtName = 0;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find(called) == std::string::npos) return false;
    if (!keep) return true;
    const size_t frames = NumberedFrames(shots).size();
    if (framesAtName == 0) framesAtName = frames + 1;
    return frames >= framesAtName + 2;
  });
  env_.clear();
  if (keep && !NumberedFrames(shots).empty())
    fs::copy_file(NumberedFrames(shots).back().second, keep, fs::copy_options::overwrite_existing, ec_);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(log, {"sample_server: the carriage's place (5111) is sent",
                            "sample_server: the carriage's load 1/3 (7351) is sent"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", called})) << r.output;
  EXPECT_EQ(CountOf(r.output, called), 1u) << r.output;
}

// With --hdbz the treasure event's maps (5081 kind 1) open the field-boss inquiry, a script panel
// whose two text windows list the maps holding demons and demon kings by the sample map's name
// (table 19) and line. Its close button closes it.
TEST_F(ClientRunTest, TheTreasureEventsMapsFillTheInquirysTwoLists) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--no-companion --hdbz",
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\n"
                                            "wait-window SampleInquiryClose\nwait 1\nshot inquiry-open\n"
                                            "click SampleInquiryClose\nwait-gone SampleInquiryForm\nwait 0.5\n"
                                            "shot inquiry-closed\n"));
  const std::string closed = "[Script] 100 SampleInquiryForm false";
  const std::string kings = U8(u8"[Script] 100 OnInstancePanelText AxUIPanelFieldBossInquiry 1 墨川2线\t");
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos;
  });
  env_.clear();
  // GE_KEEP_INQUIRY_FRAME=<file> keeps the frame with the form open (and <file>.closed.png).
  if (const char* keep = std::getenv("GE_KEEP_INQUIRY_FRAME")) {
    fs::copy_file(shots / "inquiry-open.png", keep, fs::copy_options::overwrite_existing, ec_);
    fs::copy_file(shots / "inquiry-closed.png", std::string(keep) + ".closed.png", fs::copy_options::overwrite_existing, ec_);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find(" waited over 60 s"), std::string::npos) << r.output;
  EXPECT_NE(log.find("sample_server: the treasure event's maps (5081) are sent"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 SwitchScriptPanel AxUIPanelFieldBossInquiry 1",
                                 U8(u8"[Script] 100 OnInstancePanelText AxUIPanelFieldBossInquiry 0 墨川1线\t"), kings}))
      << r.output;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 SampleInquiryForm true", "click SampleInquiryClose", closed})) << r.output;
  // Open, the skin's dark tooltip frame fills the form's place; closed, the world shows there again.
  const Picture open = ReadPng(shots / "inquiry-open.png"), gone = ReadPng(shots / "inquiry-closed.png");
  ASSERT_TRUE(open.width == 1024 && gone.width == 1024) << "the shots of the open and the closed form";
  const layoutmanifest::Rect f = sampleinquirylayout::kFormRect;
  const auto dark = [](uint32_t c) { return std::max({c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF}) < 0x60; };
  EXPECT_GT(ShareOf(open, f.x + 4, f.y + 4, f.x + f.w - 4, f.y + f.h - 4, dark), 0.6);
  EXPECT_LT(ShareOf(gone, f.x + 4, f.y + 4, f.x + f.w - 4, f.y + f.h - 4, dark), 0.3);
}

// The sample monster beside the spawn point falls to the role's first cast: the server sends the
// kill's experience (2104) with the blow and the monster's death (2069) three seconds later, and
// the experience reaches the scripts ("GetExpEvent") with the death the client shows, never
// before it.
TEST_F(ClientRunTest, AKillsExperienceComesWithTheMonstersDeath) {
  // Frames through the OpenGL backend: the monster standing, struck, fallen.
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 3\n"
                "shot standing\nclick Skill000\nwait 2\nshot struck\nwait 8\nshot fallen\n";
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--no-companion --monster"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  const fs::path serverLog = root_ / "server.log";
  auto readLog = [&] {
    std::ifstream in(serverLog);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string death = "the death of unit 562949953423248 is shown";  // 0x0002000000000790
  const std::string gained = "[Script] 100 GetExpEvent 35 0";
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find(gained) != std::string::npos && out.find("run script: done") != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string log = readLog();
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(log, {"the monster is asked for", "the blow kills the monster: its experience (2104) is sent",
                            "the monster dies (2069)"}))
      << log;
  // Held while the monster stood and fell: the experience comes with the death, once.
  const size_t diedAt = r.output.find(death);
  ASSERT_NE(diedAt, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(gained), r.output.find(gained, diedAt)) << "the experience before the death: " << r.output;
  EXPECT_EQ(CountOf(r.output, gained), 1u) << r.output;
}

// With --carriage the server sends the escort carriage's place beside the spawn point (5111) and
// its load after a kill (7351, reason 1, 1 of 3) five seconds into the world: the sample game text
// "COC_HORSE_COUNTER_CHANGE" ("马车魂魄[var2]/[var1]") becomes a kind 1 notice, drawn on the lane
// of one (the caption's first lane, right under the board) in that kind's colour, FFAAFC0C.
TEST_F(ClientRunTest, TheEscortCarriagesLoadChangeShowsItsNoticeOnTheLaneOfOne) {
  const int lineHeight = DefaultFontLineHeight();
  ASSERT_GT(lineHeight, 0) << "the interface font";
  const int laneTop = BoardRows(lineHeight).second + 8, laneBottom = laneTop + lineHeight + 4;
  const auto carriageRows = [&](const Picture& p, int top, int bottom) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, int(p.height)); ++y)
      for (int x = 362; x < 662; ++x) {
        const uint32_t c = p.At(x, y);
        n += std::abs(int(c >> 16 & 0xFF) - 0xAA) <= 24 && std::abs(int(c >> 8 & 0xFF) - 0xFC) <= 24 &&
                     std::abs(int(c & 0xFF) - 0x0C) <= 24
                 ? 1
                 : 0;
      }
    return n;
  };
  const std::string notice = U8(u8"notice(1): 马车魂魄1/3");
  int before = 0;      // the most such pixels in a frame before the notice
  fs::path noticeFrame;
  size_t scanned = 0;
  size_t framesAtNotice = 0;  // the world's frames when the notice was logged (0: not yet)
  int after = 0;              // the most such pixels in the newest frame after it
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const bool shown = runOutput_->find(notice) != std::string::npos;
    if (shown && framesAtNotice == 0) framesAtNotice = world.size();
    for (; scanned < world.size() && noticeFrame.empty(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width != 1024 || p.height != 768) continue;
      const int n = carriageRows(p, laneTop, laneBottom);
      if (!shown) before = std::max(before, n);
      else if (n >= 12) noticeFrame = world[scanned];
    }
    if (shown) after = std::max(after, world.empty() ? 0 : carriageRows(ReadPng(world.back()), laneTop, laneBottom));
    return !noticeFrame.empty() || (shown && world.size() > framesAtNotice + 100);
  }, nullptr, 2, "GE_PACED_CLOCK=100 ", "--carriage --no-companion");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(InOrder(log, {"sample_server: the carriage's place (5111) is sent",
                            "sample_server: the carriage's load 1/3 (7351) is sent"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", notice})) << r.output;
  EXPECT_EQ(CountOf(r.output, notice), 1u) << r.output;
  // Within its reach and not yet full: neither the range nor the collect notice.
  EXPECT_EQ(r.output.find("COCHorseNotice"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("COCHorseCollect"), std::string::npos) << r.output;
  if (const char* keep = std::getenv("GE_KEEP_CARRIAGE_FRAME"); keep && !noticeFrame.empty())
    fs::copy_file(noticeFrame, keep, fs::copy_options::overwrite_existing, ec_);
  EXPECT_LT(before, 6) << "the notice's colour on the lane of one before the notice";
  EXPECT_FALSE(noticeFrame.empty()) << "no frame shows the carriage notice's colour on the lane of one, rows " << laneTop
                                    << ".." << laneBottom << " (at most " << after << " pixels after it, "
                                    << framesAtNotice << " frames to it)";
}

// With --greet the ferryman's chat line (2037) puts its bubble over him, the ferry's broadcast text
// (2009) reaches the broadcast and the system chat with both of its values, and the follow-up quest
// the mate shares (7181) is taken by the sample scripts: the server's accept answer (7021) fires
// "QuestAccessSuccess" once. The scripts' welcome bubble (nine characters) stands over him too:
// the greeting's (sixteen) is told from it by its width, at least 30 px wider. On the paced clock,
// the server holds the greeting until the welcome was said and looked at ("greet"), and the share
// until the greeting's bubble was seen ("share"): a slow client's late welcome never covers the
// greeting, nor the accepted quest's bubble the greeting before it was seen.
TEST_F(ClientRunTest, TheFerrymanGreetsInABubbleTheBroadcastNamesItsValuesAndTheSharedQuestIsTaken) {
  const ScreenPoint chest = ProjectSampleNpcPoint((kClothesBottom + kClothesTop) * 0.5f);
  const ScreenPoint top = ProjectSampleNpcPoint(kClothesTop);
  // The widest row of bubble paper in the band over his head.
  const auto paperWidth = [&](const Picture& p) {
    int widest = 0;
    for (int y = std::max(0, top.y - 150); y < std::min(int(p.height), top.y); ++y) {
      int left = -1, right = -1;
      for (int x = std::max(0, chest.x - 160); x <= std::min(int(p.width) - 1, chest.x + 160); ++x)
        if (NearColour(p.At(x, y), samplebubble::kPaper & 0xFFFFFFu, 6)) {
          if (left < 0) left = x;
          right = x;
        }
      if (left >= 0) widest = std::max(widest, right - left + 1);
    }
    return widest;
  };
  enum class Stage { Welcome, Greeting, Share };
  Stage stage = Stage::Welcome;
  bool greeted = false;
  int before = 0, after = 0;   // the widest paper before the greeting was asked for, and after it came
  size_t scanned = 0, welcomeAt = 0, arrivedAt = 0;  // frames looked at, and their count at those lines
  fs::path greetingFrame;      // the first frame that shows it
  std::vector<fs::path> list;
  const std::string arrived = "AxChat_AddChatText 19 " + U8(u8"今日渡口开船");
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const std::string& out = *runOutput_;
    const bool welcomed = out.find("[Script] 100 NpcBubble ") != std::string::npos;
    const bool came = out.find(arrived) != std::string::npos;
    // A frame on disk before "greet" was written was drawn before the greeting could come.
    for (; scanned < world.size(); ++scanned) {
      const int width = paperWidth(ReadPng(world[scanned]));
      if (stage == Stage::Welcome) before = std::max(before, width);
      else if (stage == Stage::Greeting && came && !greeted) {
        after = std::max(after, width);
        if (after >= before + 30) greeted = true, greetingFrame = world[scanned];
      }
    }
    if (welcomed && welcomeAt == 0) welcomeAt = scanned;
    // The welcome's bubble looked at (or the ferryman not yet in view when it was said).
    if (stage == Stage::Welcome && welcomed && (before > 0 || scanned >= welcomeAt + 20)) {
      stage = Stage::Greeting;
      ServerStep("greet");
    }
    if (came && arrivedAt == 0) arrivedAt = scanned;
    // The greeting's bubble seen, or long gone unseen (it lasts five seconds of the client's clock).
    if (stage == Stage::Greeting && came && (greeted || scanned >= arrivedAt + 200)) {
      stage = Stage::Share;
      ServerStep("share");
    }
    return stage == Stage::Share && out.find("FireEvent QuestAccessSuccess") != std::string::npos;
  }, nullptr, 5, "GE_PACED_CLOCK=100 ", "--greet --hold-greet " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the ferryman greets the role; the ferry's broadcast"), std::string::npos) << log;
  EXPECT_NE(log.find("sample_server: the shared quest 2 is accepted (7021)"), std::string::npos) << log;
  // GE_KEEP_GREETING_FRAME=<file> keeps that frame to look at.
  if (const char* keep = std::getenv("GE_KEEP_GREETING_FRAME"); keep && !greetingFrame.empty())
    fs::copy_file(greetingFrame, keep, fs::copy_options::overwrite_existing, ec_);
  EXPECT_TRUE(greeted) << "the bubble paper over the ferryman at " << chest.x << "," << top.y << ": " << before
                       << " px wide before the greeting, " << after << " after";
  const std::string text = U8(u8"今日渡口开船3班，掌船的是老周。");
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "broadcast(1): ", text, "AxChat_AddChatText 19 " + text}))
      << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxAddBattleHint ", U8(u8"客官，今日渡口风平浪静，上船吧！")}))
      << r.output;
  EXPECT_TRUE(InOrder(r.output, {"QuestAccept 2 shared", "FireEvent QuestAccessSuccess"})) << r.output;
  EXPECT_EQ(CountOf(r.output, "FireEvent QuestAccessSuccess"), 1u) << r.output;
}

// With --carriage the escort carriage's place (5111, held for the word "carriage" until the frames
// before it were looked at) has no game text in the sample tables: the built-in position text,
// its position tag made a link, goes to the scripts' "AddCocBubble", which says it in a bubble
// over the role's head: its paper, wider than anything of that colour there before, and the
// link's cells on it in the log.
TEST_F(ClientRunTest, TheCarriagesPlaceIsSaidInABubbleOverTheRole) {
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1];
  const ScreenPoint head = ProjectFromSpawn(sx, sy, mapgen::SampleWorldHeight(sx, sy) + kHumanoidHeight);
  // The widest row of bubble paper in the band over the role's head.
  const auto paperWidth = [&](const Picture& p) {
    int widest = 0;
    for (int y = std::max(0, head.y - 160); y < std::min(int(p.height), head.y); ++y) {
      int left = -1, right = -1;
      for (int x = std::max(0, head.x - 150); x <= std::min(int(p.width) - 1, head.x + 150); ++x)
        if (NearColour(p.At(x, y), samplebubble::kPaper & 0xFFFFFFu, 6)) {
          if (left < 0) left = x;
          right = x;
        }
      if (left >= 0) widest = std::max(widest, right - left + 1);
    }
    return widest;
  };
  bool asked = false;
  int before = 0, after = 0;
  size_t scanned = 0, saidAt = 0;
  fs::path bubbleFrame;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const bool said = runOutput_->find("[Script] 100 AddCocBubble ") != std::string::npos;
    for (; scanned < world.size(); ++scanned) {
      const int width = paperWidth(ReadPng(world[scanned]));
      if (!asked) before = std::max(before, width);
      else if (said && bubbleFrame.empty()) {
        after = std::max(after, width);
        if (width >= std::max(before + 60, 100)) bubbleFrame = world[scanned];
      }
    }
    if (!asked && scanned >= 10) asked = true, ServerStep("carriage");
    if (said && saidAt == 0) saidAt = scanned;
    return !bubbleFrame.empty() || (said && scanned >= saidAt + 200);
  }, nullptr, 5, "GE_PACED_CLOCK=100 ", "--carriage --no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the carriage's place (5111) is sent"), std::string::npos) << log;
  // Two cells east of the spawn cell, on the sample map: the text and its link.
  const size_t line = r.output.find("[Script] 100 AddCocBubble ");
  ASSERT_NE(line, std::string::npos) << r.output;
  const std::string said = r.output.substr(line, r.output.find('\n', line) - line);
  EXPECT_NE(said.find(U8(u8"您的马车所在的位置为：<superlink|type=")), std::string::npos) << said;
  EXPECT_NE(said.find("|text=[34 32]|"), std::string::npos) << said;
  EXPECT_EQ(said.find("<POS"), std::string::npos) << said;
  if (const char* keep = std::getenv("GE_KEEP_CARRIAGE_BUBBLE_FRAME"); keep && !bubbleFrame.empty())
    fs::copy_file(bubbleFrame, keep, fs::copy_options::overwrite_existing, ec_);
  EXPECT_FALSE(bubbleFrame.empty()) << "the bubble paper over the role at " << head.x << "," << head.y << ": "
                                    << before << " px wide before the carriage's place, " << after << " after";
}

// The mate asks the role to be friends (4771, on the step word "befriend"): the sample scripts
// say the question in a bubble over her head and agree (4613, logged with its bytes); the server's
// answers show their texts and its friend list names the mate. Z writes the sample mood (4703,
// logged with its bytes) and the answer (4701) shows the mood's text.
TEST_F(ClientRunTest, AFriendRequestIsAskedInABubbleAndAgreedAndTheMoodIsWritten) {
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1];
  const ScreenPoint head = ProjectFromSpawn(sx, sy, mapgen::SampleWorldHeight(sx, sy) + kHumanoidHeight);
  // The widest row of bubble paper in the band over the role's head.
  const auto paperWidth = [&](const Picture& p) {
    int widest = 0;
    for (int y = std::max(0, head.y - 160); y < std::min(int(p.height), head.y); ++y) {
      int left = -1, right = -1;
      for (int x = std::max(0, head.x - 150); x <= std::min(int(p.width) - 1, head.x + 150); ++x)
        if (NearColour(p.At(x, y), samplebubble::kPaper & 0xFFFFFFu, 6)) {
          if (left < 0) left = x;
          right = x;
        }
      if (left >= 0) widest = std::max(widest, right - left + 1);
    }
    return widest;
  };
  const std::string agreed = U8(u8"AxUIShowGameInfo 1 你与同伴已成为好友");
  const std::string moodWritten = U8(u8"AxUIShowGameInfo 1 心情已更新");
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nwait 1\nkey 90\nwait 1\n";
  bool asked = false;
  int before = 0, after = 0;
  size_t scanned = 0;
  fs::path bubbleFrame;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const bool said = runOutput_->find("[Script] 100 AxAddFriendRequest ") != std::string::npos;
    for (; scanned < world.size(); ++scanned) {
      const int width = paperWidth(ReadPng(world[scanned]));
      if (!asked) before = std::max(before, width);
      else if (said && bubbleFrame.empty()) {
        after = std::max(after, width);
        if (width >= std::max(before + 60, 100)) bubbleFrame = world[scanned];
      }
    }
    if (!asked && scanned >= 10) asked = true, ServerStep("befriend");
    const bool answered = runOutput_->find(agreed) != std::string::npos && runOutput_->find(moodWritten) != std::string::npos &&
                          runOutput_->find("run script: done") != std::string::npos;
    return answered && (!bubbleFrame.empty() || scanned >= 400);
  }, nullptr, 5, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Agreed (0), the role's id, the mate's name in its 32 bytes.
  const std::string answer = "00000000" "2301000000000100" "cdacb0e9" + std::string(56, '0') + "\n";
  EXPECT_TRUE(InOrder(log, {"sample_server: the mate asks to be friends (4771)", "sample_server: friend answer 4613 bytes " + answer,
                            "sample_server: the friendship is answered (4611, 4781) and the friend list (4711) follows"}))
      << log;
  // The role's id, the mood's length and its GBK bytes in 100.
  const std::string mood = "2301000000000100" "08000000" "c4e6cbaed0d0d6db" + std::string(184, '0') + "\n";
  EXPECT_NE(log.find("sample_server: mood 4703 bytes " + mood), std::string::npos) << log;
  EXPECT_EQ(CountOf(log, "friend answer 4613"), 1u) << log;
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 AxAddFriendRequest 同伴"), U8(u8"AxUIShowGameInfo 1 好友请求已送达同伴"),
                                 agreed, "FireEvent OnRelationChange"}))
      << r.output;
  EXPECT_TRUE(InOrder(r.output, {": key 90\n", "[Script] 100 RelationMood 1", moodWritten})) << r.output;
  if (const char* keep = std::getenv("GE_KEEP_FRIEND_BUBBLE_FRAME"); keep && !bubbleFrame.empty())
    fs::copy_file(bubbleFrame, keep, fs::copy_options::overwrite_existing, ec_);
  EXPECT_FALSE(bubbleFrame.empty()) << "the bubble paper over the role at " << head.x << "," << head.y << ": " << before
                                    << " px wide before the friend request, " << after << " after";
}

// The sample server puts the role in a portal region (2032, on the word "portal"): the transfer
// countdown shows over the world in the sample's panel art with its count ("3秒后传送到墨川" down
// to 0), hides at its end, and the server gets the request for the region's target (2033).
TEST_F(ClientRunTest, APortalRegionCountsDownOnScreenAndAsksForTheTransfer) {
  const worldlayouts::Layout& form = worldlayouts::kTransCount;
  // The panel's centre in a strip above its text; the text's rows, whose glyphs are not the centre.
  const auto panelShare = [&](const Picture& p) {
    return ShareOf(p, form.x + 20, form.y + 4, form.x + form.w - 21, form.y + 8, ShowsPanel);
  };
  const auto glyphs = [&](const Picture& p) {
    std::string marks;
    for (int y = form.y + 10; y < form.y + 30; ++y)
      for (int x = form.x + 12; x < form.x + 288; ++x) marks.push_back(ShowsPanel(p.At(x, y)) ? '.' : '#');
    return marks;
  };
  bool asked = false;
  double before = 0.0;
  size_t scanned = 0, shownFrames = 0;
  std::set<std::string> counts;  // the texts the shown frames drew
  size_t least = SIZE_MAX;        // the fewest glyph pixels of a shown frame
  fs::path shownFrame, hiddenFrame;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; scanned < world.size(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      const double share = panelShare(p);
      if (!asked) {
        before = std::max(before, share);
        continue;
      }
      if (share > 0.9) {
        ++shownFrames;
        const std::string marks = glyphs(p);
        counts.insert(marks);
        least = std::min<size_t>(least, size_t(std::count(marks.begin(), marks.end(), '#')));
        if (shownFrame.empty()) shownFrame = world[scanned];
      } else if (shownFrames > 0 && hiddenFrame.empty()) {
        hiddenFrame = world[scanned];
      }
    }
    if (!asked && scanned >= 10) asked = true, ServerStep("portal");
    if (asked && scanned >= 1000) return true;
    if (hiddenFrame.empty()) return false;
    // The request goes out with the update that hides the panel: the server has it soon after.
    std::ifstream served(root_ / "server.log");
    const std::string text((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
    return text.find("transfer request (2033)") != std::string::npos;
  }, nullptr, 2, "GE_PACED_CLOCK=100 ", "--portal --no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  if (const char* keep = std::getenv("GE_KEEP_PORTAL_FRAME"); keep && !shownFrame.empty())
    fs::copy_file(shownFrame, keep, fs::copy_options::overwrite_existing, ec_);
  EXPECT_LT(before, 0.5) << "no countdown before the portal region";
  EXPECT_FALSE(shownFrame.empty()) << "the countdown's panel over the world";
  // 3.1 s of the client's clock, which moves at most 0.1 s a frame: 31 frames or more, every second kept.
  EXPECT_GE(shownFrames, 15u);
  EXPECT_GE(counts.size(), 3u) << "the count goes down: 3, 2, 1, 0";
  EXPECT_GE(least, 40u) << "every shown frame draws its text";
  EXPECT_FALSE(hiddenFrame.empty()) << "hidden at the end";
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the portal region (2032) is sent"), std::string::npos) << log;
  const char* request = "sample_server: the portal's transfer request (2033): waypoint 1, map 1001, waypoint 2";
  EXPECT_NE(log.find(request), std::string::npos) << log;
  EXPECT_EQ(log.find(request), log.rfind(request)) << "asked once";
}

// X plays the sword sparks on the role: the cubes its blade sprays show in their colour inside the
// box about her and nowhere else, and no fountain particle falls through the fountain's ground.
TEST_F(ClientRunTest, TheSwordSparksSprayCubesAboutTheRoleAndTheFountainStaysOnItsGround) {
  const float px = mapgen::kSampleSpawn[0], py = mapgen::kSampleSpawn[1];
  const float ground = mapgen::SampleWorldHeight(px, py);
  struct Box {
    int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
    bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  };
  const auto onScreen = [](float cx, float cy, float half, float low, float high) {
    Box box;
    for (int corner = 0; corner < 8; ++corner) {
      const ScreenPoint at = ProjectFromSpawn(cx + (corner & 1 ? half : -half), cy + (corner & 2 ? half : -half),
                                              corner & 4 ? high : low);
      box.left = std::min(box.left, at.x), box.right = std::max(box.right, at.x);
      box.top = std::min(box.top, at.y), box.bottom = std::max(box.bottom, at.y);
    }
    return box;
  };
  // The blade stands beside her, whichever way she faces; a cube flies a life at its speed.
  const float reachOut = kSwordSparkBladeSide + kSwordSparkSpeed * kSwordSparkLife + 2.0f * kSwordSparkCubeHalf + 10.0f;
  const Box hero = onScreen(px, py, reachOut, ground - 10.0f,
                            ground + kSwordSparkBladeLow + kSwordSparkBladeLength + reachOut);
  const ScreenPoint low = ProjectFromSpawn(px, py, ground), high = ProjectFromSpawn(px, py, ground + 100.0f);
  const double pixelsPerUnit = std::abs(double(low.y - high.y)) / 100.0;
  // A few cubes' faces at least.
  const double least = 3.0 * std::pow(2.0 * kSwordSparkCubeHalf * pixelsPerUnit, 2.0);
  const auto cube = [](uint32_t p) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(p >> (16 - 8 * c) & 0xFF) - int(std::lround(255.0f * kSwordSparkCubeColour[c]))) > 6) return false;
    return true;
  };
  // The fountain's ground: its collider plane, a particle's radius under it; below that line (the
  // lowest the plane's reach shows on screen) no fountain colour past the first quarter of a life
  // (a particle through the ground would be older; near-white is the house's plaster too).
  const float sx = mapgen::kSampleSparks[0], sy = mapgen::kSampleSparks[1];
  const float base = mapgen::SampleWorldHeight(sx, sy) - 5.0f;
  const float side = (kFountainSpeed + 0.5f * kFountainSpeedVar) * std::sin(0.5f) * (kFountainLife + kFountainChildLife) +
                     2.0f * kFountainRadius;
  const float floor = base + kFountainGroundZ - kFountainRadius - 2.0f;
  const Box reach = onScreen(sx, sy, side, floor, base + FountainApex() + 2.0f * kFountainRadius + 4.0f);
  const auto fountain = [](uint32_t p) {
    const auto ramp = [](float x, int c) {
      return 255.0f * (kFountainColourKeys[0][1 + c] + x * (kFountainColourKeys[1][1 + c] - kFountainColourKeys[0][1 + c]));
    };
    const float x = std::clamp((ramp(0, 2) - float(p & 0xFF)) / (ramp(0, 2) - ramp(1, 2)), 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c)
      if (std::abs(float(p >> (16 - 8 * c) & 0xFF) - ramp(x, c)) > 4.0f) return false;
    return x >= 0.25f;
  };
  struct Look {
    std::string name;
    int inside = 0, outside = 0, fallen = 0;
    std::string firstFallen;
  };
  std::vector<Look> looks;
  bool shown = false;
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 0.5\nkey 88\n";
  size_t next = SIZE_MAX;
  const auto enough = [&](const std::vector<fs::path>& world) {
    // The frames from the one after the cinematic's start.
    if (next == SIZE_MAX && runOutput_->find("SwordSparks X: ") != std::string::npos) next = world.size() + 1;
    if (next == SIZE_MAX) return false;
    for (size_t i = next; i < world.size(); next = ++i) {
      const Picture p = ReadPng(world[i]);
      if (p.width != 1024 || p.height != 768) continue;
      Look look;
      look.name = world[i].filename().string();
      for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
          const uint32_t c = p.At(x, y);
          if (cube(c)) ++(hero.Holds(x, y) ? look.inside : look.outside);
          if (y > reach.bottom && x >= reach.left && x <= reach.right && fountain(c) && !look.fallen++)
            look.firstFallen = " first at " + std::to_string(x) + "," + std::to_string(y) + " colour " + std::to_string(c & 0xFFFFFF);
        }
      shown = shown || look.inside >= least;
      looks.push_back(look);
    }
    return shown || looks.size() > 40;
  };
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(3, list, nullptr, enough, nullptr, 4, "GE_PACED_CLOCK=100 ");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("SwordSparks X: AxRolePlayCmt SwordSparks.cmt"), std::string::npos) << r.output;
  const std::string box = " (hero box " + std::to_string(hero.left) + "," + std::to_string(hero.top) + ".." +
                          std::to_string(hero.right) + "," + std::to_string(hero.bottom) + ", at least " +
                          std::to_string(int(least)) + " px; ground line " + std::to_string(reach.bottom) + ")";
  EXPECT_TRUE(shown) << "no frame shows the cubes about the role" << box;
  for (const Look& look : looks) {
    EXPECT_EQ(look.outside, 0) << look.name << ": cube colour outside the role's box" << box;
    EXPECT_EQ(look.fallen, 0) << look.name << ": fountain colour below its ground" << look.firstFallen << box;
  }
}

// The secondary password set as a new user sets it: the sample server's initial sync says the
// account has none, so the mini-map's passport button flashes in the world; its click asks the
// server (14763), whose answer opens the setting form; the key button beside the first box opens
// the soft keyboard there, the password is typed into both boxes (the keyboard follows to the
// second) and confirmed (14783 of 32 bytes, logged by the server by its size only); the success
// box shows. Through the OpenGL backend the frame shot with the keyboard open shows the setting
// form's panel and, just beyond the second box's lower right corner (from the layout), the
// keyboard's sunken edge drawn over the form.
TEST_F(ClientRunTest, TheMiniMapsFlashingButtonLeadsToTheSecondaryPasswordSetWithTheSoftKeyboard) {
  // The arrow tip pointing at the ferryman stands over the keyboard's place for its ten seconds:
  // the password is set once it has gone.
  worldSteps_ =
      "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\n"
      "wait-window HelpTipArrow\nwait-gone HelpTipArrow\n"
      "wait-window MinMap_OpenPassportFlashButton\nclick MinMap_OpenPassportFlashButton\nwait-window PassportSetting\n"
      "wait 0.5\nclick PassportSetting_Keyboad01\nwait-window PassportKeyboardForm\nwait-frames 2\ntype mochuan8\n"
      "wait 0.5\nclick PassportSetting_Keyboad02\nwait-frames 4\nwait 0.5\ntype mochuan8\nwait-frames 3\n"
      "shot passport-keyboard\n"
      "click PassportSetting_OK\nwait-gone PassportForm\nwait 1\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  const std::string success = "\xE4\xBA\x8C\xE7\xBA\xA7\xE5\xAF\x86\xE7\xA0\x81\xE8\xAE\xBE\xE7\xBD\xAE\xE6\x88\x90\xE5\x8A\x9F";  // "二级密码设置成功" as the log writes it (UTF-8)
  EXPECT_NE(r.output.find("message box -1: " + success), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(InOrder(log, {"message 14763 received", "passport query (0)", "message 14783 received",
                            "passport set (32 bytes)"}))
      << log;
  EXPECT_EQ(log.find("mochuan8"), std::string::npos) << "the server logged the password";

  const Picture shot = ReadPng(shots / "passport-keyboard.png");
  ASSERT_EQ(shot.width, 1024u);
  ASSERT_EQ(shot.height, 768u);
  namespace pl = passportlayout;
  // The form's panel left of its boxes, below its labels.
  const int formX = pl::kFormRect.x, formY = pl::kFormRect.y;
  int panel = 0;
  for (int y = formY + pl::kFormRect.h - 20; y < formY + pl::kFormRect.h - 12; ++y)
    for (int x = formX + 12; x < formX + 60; ++x) panel += ShowsPanel(shot.At(x, y)) ? 1 : 0;
  EXPECT_GT(panel, 8 * 48 * 9 / 10) << "the setting form's panel";
  // The keyboard's top edge row from 2 beyond the box's lower right corner, over the form and past it.
  const layoutmanifest::Rect box = pl::SettingInputOnScreen(1);
  const int kx = box.x + box.w + 2, ky = box.y + box.h + 2;
  int edge = 0, over = 0;
  for (int x = kx + 1; x < kx + 120; ++x) {
    const bool dark = (shot.At(x, ky) & 0xFFFFFF) == (sampleframe::kInsetDark & 0xFFFFFF);
    edge += dark ? 1 : 0;
    over += dark && x < formX + pl::kFormRect.w ? 1 : 0;
  }
  EXPECT_GT(edge, 110) << "the keyboard's edge at (" << kx << ", " << ky << ")";
  EXPECT_GT(over, formX + pl::kFormRect.w - kx - 4) << "the keyboard drawn over the form";
  // Nothing of it a row above.
  int above = 0;
  for (int x = kx + 1; x < kx + 120; ++x) above += (shot.At(x, ky - 2) & 0xFFFFFF) == (sampleframe::kInsetDark & 0xFFFFFF);
  EXPECT_LT(above, 20);
}

// The soul-gem experience goods right-clicked in the bag (its sixth item place, "Bag6"): with the
// gem worn (--soul-gem) the use goes out (2054) and the server's second sync of the gem (spirit
// 40 to 90) reaches the scripts as "SKGMExpExchange"; without a gem (--soul-gem-goods) the use is
// refused with the no-equipment notice and nothing goes out.
namespace {

class SoulGemGoodsUseRunTest : public ClientRunTest {
protected:
  // The goods' place as the client counts it: the item bag follows the 20 worn places.
  static constexpr uint32_t kGoodsSlot = 20 + 5;
  struct Use {
    RunResult run;
    std::string served;  // the server's log
    bool drawn = true;   // false: no drawing backend
  };
  Use RightClickTheGoods(const char* serverOptions) {
    worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 1\n"
                  "key 66\nwait-window GoodsForm\nwait 1\nright-click Bag6\nwait 2\nshot used\nkey 66\n";
    Use use;
    pid_t pid = -1;
    StartSampleServer("2", pid, "0", serverOptions);
    if (HasFatalFailure()) return use;
    env_ = "GE_D3D9_DRAW=gl GE_PACED_CLOCK=100 GE_SCREENSHOT_DIR='" + (root_ / "shots").string() +
           "' GE_SCREENSHOT_FRAMES=asked ";
    use.run = RunToTheScriptsEnd(kRunGuardSeconds);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::ifstream in(root_ / "server.log");
    use.served.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    use.drawn = use.run.output.find("drawing backend unavailable") == std::string::npos;
    return use;
  }
  // The use request's bytes: the goods' place in the client's bag, use type 0 and parameter 0.
  static std::string UseBytes(uint32_t slot) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", slot & 0xFF, slot >> 8 & 0xFF, slot >> 16 & 0xFF, slot >> 24);
    return std::string(hex) + std::string(24, '0');
  }
};

}  // namespace

TEST_F(SoulGemGoodsUseRunTest, TheWornGemTakesTheGoodsExperience) {
  const Use use = RightClickTheGoods("--no-companion --soul-gem");
  ASSERT_FALSE(HasFatalFailure());
  if (!use.drawn) GTEST_SKIP() << "no drawing backend";
  EXPECT_EQ(use.run.exitCode, 0) << use.run.output;
  ASSERT_NE(use.run.output.find("run script: done"), std::string::npos) << use.run.output;
  EXPECT_TRUE(InOrder(use.served, {"sample_server: the role's bag is sent", "sample_server: the soul gem's sync is sent (2151)",
                                   "sample_server: message 2054 bytes " + UseBytes(kGoodsSlot) + "\n",
                                   "sample_server: the soul gem's sync after the use is sent (2151)"}))
      << use.served;
  EXPECT_EQ(CountOf(use.served, "message 2054 received"), 1u) << use.served;
  EXPECT_TRUE(InOrder(use.run.output, {"right-click Bag6", "FireEvent SKGMExpExchange", "run script: done"})) << use.run.output;
  EXPECT_EQ(CountOf(use.run.output, "FireEvent SKGMExpExchange"), 1u) << "the first sync only sets the gem";
  EXPECT_EQ(use.run.output.find("notice(3): " + U8(u8"请先装备器灵")), std::string::npos) << use.run.output;
}

TEST_F(SoulGemGoodsUseRunTest, WithoutAWornGemTheUseIsRefusedAndNothingGoesOut) {
  const Use use = RightClickTheGoods("--no-companion --soul-gem-goods");
  ASSERT_FALSE(HasFatalFailure());
  if (!use.drawn) GTEST_SKIP() << "no drawing backend";
  EXPECT_EQ(use.run.exitCode, 0) << use.run.output;
  ASSERT_NE(use.run.output.find("run script: done"), std::string::npos) << use.run.output;
  EXPECT_TRUE(InOrder(use.run.output, {"right-click Bag6", "notice(3): " + U8(u8"请先装备器灵再使用此物品"),
                                       "run script: done"}))
      << use.run.output;
  EXPECT_EQ(use.served.find("message 2054 received"), std::string::npos) << use.served;
  EXPECT_EQ(use.run.output.find("FireEvent SKGMExpExchange"), std::string::npos) << use.run.output;
}

// The GM's look into a bag: at the step word "seebag" (once the welcome box is closed) the sample
// server answers 4915 with the role's own bag under its name; the client fills the GM bag view
// (panel 66, "winGMSeeGoods.fcf") and shows it: its goods form on the skin's panel, the worn
// weapon's icon in the equipment's second slot (bag place 1) and the goods stacks of the item
// bag's first four places in its first page's slots (the kind's first slot, 20, onwards), the
// material in the fifth. The memory
// gate's sync (with the first repair's price) and the drift bottle some seconds into the world
// reach the scripts too. F1 then sends the GM line for the role's warehouses; the server answers
// with the warehouse view.
TEST_F(ClientRunTest, TheGMsBagViewShowsTheAskedRolesBag) {
  namespace gl = gmseegoodslayout;
  const auto near = [](uint32_t want) {
    return [want](uint32_t p) {
      for (int shift : {16, 8, 0})
        if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 12) return false;
      return true;
    };
  };
  // The share of a slot's upper left middle (clear of its count) in the icon's colour.
  const auto slotShare = [&](const Picture& p, int slot, const sampleicons::Icon& icon) {
    const layoutmanifest::Rect at = gl::BagSlotOnScreen(slot);
    return ShareOf(p, at.x + 8, at.y + 8, at.x + 17, at.y + 17, near(icon.colour & 0xFFFFFFu));
  };
  // The goods form's panel left of its centred title, above its tabs.
  const auto panelShare = [&](const Picture& p) {
    return ShareOf(p, gl::kFormX + gl::kGoodsX + 12, gl::kFormY + 12, gl::kFormX + gl::kGoodsX + 100,
                   gl::kFormY + 34, ShowsPanel);
  };
  // Its left border column: the panel image's opaque rings, drawn as they stand at its edge.
  const auto borderRing = [&](const Picture& p) {
    int matched = 0, opaque = 0;
    for (int u = 0; u < 6; ++u) {
      const uint32_t texel = sampleframe::ImageTexel(sampleframe::kPanel, u, 16);
      if (texel >> 24 != 0xFF) continue;
      ++opaque;
      matched += near(texel & 0xFFFFFFu)(p.At(gl::kFormX + u, gl::kFormY + gl::kFormH / 2)) ? 1 : 0;
    }
    return opaque > 0 && matched == opaque;
  };
  const auto shows = [&](const Picture& p) {
    if (p.width != 1024 || p.height != 768 || panelShare(p) < 0.95 || !borderRing(p)) return false;
    if (slotShare(p, 1, sampleicons::kWeaponIcon) < 0.8 || slotShare(p, 24, sampleicons::kMaterial) < 0.8) return false;
    for (int slot = 20; slot < 24; ++slot)
      if (slotShare(p, slot, sampleicons::kGoods) < 0.8) return false;
    return true;
  };
  // The warehouse view in the goods form's place: the material in the role store's first slot,
  // the goods in the account store's first.
  const auto storeSlotShare = [&](const Picture& p, int y, const sampleicons::Icon& icon) {
    const int x = gl::kFormX + gl::kGoodsX + gl::kPageX;
    return ShareOf(p, x + 8, gl::kFormY + y + 8, x + 17, gl::kFormY + y + 17, near(icon.colour & 0xFFFFFFu));
  };
  const auto showsStore = [&](const Picture& p) {
    return p.width == 1024 && p.height == 768 && storeSlotShare(p, gl::kPageY, sampleicons::kMaterial) >= 0.8 &&
           storeSlotShare(p, gl::kAccountY, sampleicons::kGoods) >= 0.8;
  };
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nwait-window winGMSeeGoodsForm\nwait 1\nlog-windows\n"
                "key 112\nwait-window GM.StoreForm\nwait 1\nlog-windows\n";
  const std::string asking = ": wait-window winGMSeeGoodsForm\n";
  const std::string replying = U8(u8"[Script] 100 GameDrifterReplying 同伴: 河上风大");
  bool asked = false, shownBefore = false;
  size_t scanned = 0;
  fs::path shown, store;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const bool waiting = runOutput_->find(asking) != std::string::npos;
    for (; scanned < world.size() && store.empty(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (!asked) shownBefore = shownBefore || shows(p);
      else if (shown.empty() && shows(p)) shown = world[scanned];
      else if (!shown.empty() && showsStore(p)) store = world[scanned];
    }
    if (waiting && !asked) {
      asked = true;
      ServerStep("seebag");
    }
    return !store.empty() && runOutput_->find("run script: done") != std::string::npos &&
           runOutput_->find(replying) != std::string::npos;
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the GM's bag view (4915) is sent"), std::string::npos) << log;
  EXPECT_NE(log.find("sample_server: the memory gate (2164) and a drift bottle (17203) are sent"), std::string::npos) << log;
  if (const char* keep = std::getenv("GE_KEEP_GM_BAG_FRAME"); keep && !shown.empty())
    fs::copy_file(shown, keep, fs::copy_options::overwrite_existing, ec_);
  if (const char* keep = std::getenv("GE_KEEP_GM_STORE_FRAME"); keep && !store.empty())
    fs::copy_file(store, keep, fs::copy_options::overwrite_existing, ec_);
  EXPECT_FALSE(shownBefore) << "the view before the server's answer";
  EXPECT_FALSE(shown.empty()) << "no frame shows the GM bag view with the role's goods";
  // The view names the role in its titles, its item bag's 40 open places on the first tab; the
  // breeding mare in the second mount place has her mark.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", asking, ": log-windows\n",
                                 "winGMSeeGoodsForm \"", U8(u8"GM.EquipmentTitle \"墨客的装备\""),
                                 U8(u8"GM.HorseBreedText2 \"繁殖\""),
                                 U8(u8"GM.GoodsTitle \"墨客的背包\""), U8(u8"GM.GoodsTab1 \"容量 40\""),
                                 U8(u8"GM.GoodsTab3 \"容量 0\""), ": key 112\n"}))
      << r.output;
  const size_t firstLog = r.output.find(": log-windows\n"), keyAt = r.output.find(": key 112\n");
  if (firstLog != std::string::npos && keyAt != std::string::npos) {
    const std::string bagView = r.output.substr(firstLog, keyAt - firstLog);
    for (const char* mark : {"GM.HorseBreedText1 ", "GM.HorseBreedText3 ", "GM.HorseBreedText6 "})
      EXPECT_EQ(bagView.find(mark), std::string::npos) << mark << bagView;
  }
  // F1 asks for the warehouses: the store form stands in the goods form's place with the role's
  // name, the three open place counts and the money 1234567 as 123 ding, 45 liang, 67 wen; the
  // role store's first slot holds the material, the account store's the goods.
  EXPECT_FALSE(store.empty()) << "no frame shows the GM warehouse view with the stored items";
  EXPECT_NE(log.find("sample_server: the GM's warehouse view (4915) is answered"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {": key 112\n", U8(u8"[Script] 100 AxCheckGMCommand /gm seestore 墨客"),
                                 ": wait-window GM.StoreForm\n", ": log-windows\n", "winGMSeeGoodsForm \"",
                                 "GM.StoreForm \"", U8(u8"GM.StorePanelName \"墨客的仓库\""),
                                 "GM.StoreSlotsText \"28\"", "GM.AccountStoreSlotsText \"32\"",
                                 "GM.MountStoreSlotsText \"15\"", "GM.StoreMoneyDingNum \"123\"",
                                 "GM.StoreMoneyLiangNum \"45\"", "GM.StoreMoneyWenNum \"67\""}))
      << r.output;
  if (keyAt != std::string::npos) {
    const std::string storeView = r.output.substr(keyAt);
    EXPECT_EQ(storeView.find("GM.GoodsForm \""), std::string::npos) << storeView;
    EXPECT_EQ(storeView.find("GM.PlayerEquipForm \""), std::string::npos) << storeView;
  }
  EXPECT_EQ(CountOf(r.output, replying), 1u) << r.output;
  // The gate's two stones, its uses and the first repair's price of the sample's table 191.
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 AxGamePortal_Refresh places 2 uses 3/5 repair 1000",
                                 U8(u8"[Script] 100 AxGamePortal place 0 渡口 map 1"),
                                 U8(u8"[Script] 100 AxGamePortal place 1 山门 map 1")}))
      << r.output;
}

TEST_F(ClientRunTest, ACompletionPopsUpAndTheKeyOpensTheAchievementBook) {
  namespace cl = achievementcompletelayout;
  namespace ml = achievementmainlayout;
  // Popup 0's panel between its points and its share area, clear of its texts.
  const auto popupShown = [](const Picture& p) {
    return p.width == 1024 && p.height == 768 &&
           ShareOf(p, cl::kFormX + 160, cl::kFormY + 40, cl::kFormX + 230, cl::kFormY + 64, ShowsPanel) >= 0.9;
  };
  // The overview's first bar: the skin's experience fill up to the counter's fraction, the dark
  // back past it.
  int done = -1, total = -1;
  const auto back = [](uint32_t pixel) {
    for (int shift : {16, 8, 0})
      if (int(pixel >> shift & 0xFF) >= 0x40) return false;
    return true;
  };
  const auto barShown = [&](const Picture& p) {
    if (p.width != 1024 || p.height != 768 || total <= 0 || done <= 0 || done >= total) return false;
    const int x = ml::kFormX + ml::kPageX + ml::kBarX, y = ml::kFormY + ml::kPageY + ml::kBarY + ml::kBarH / 2;
    const int filled = ml::kBarW * done / total;
    const auto fill = [](uint32_t pixel) { return InImageColumn(sampleframe::kExpBar, pixel, 3); };
    return fill(p.At(x + 3, y)) && fill(p.At(x + filled - 3, y)) && back(p.At(x + filled + 3, y)) &&
           back(p.At(x + ml::kBarW - 3, y));
  };
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nwait-window AchievementCompleteForm1\nwait 1\nkey 73\n"
                "wait-window AxAchievementMain\nwait 1\nlog-windows\n";
  const std::string listed = ": log-windows\n";
  bool popup = false;
  size_t scanned = 0;
  fs::path book;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const size_t at = runOutput_->find("AxAchFinishRadioCounter \"");
    if (total < 0 && runOutput_->find(listed) != std::string::npos && at != std::string::npos)
      std::sscanf(runOutput_->c_str() + at, "AxAchFinishRadioCounter \"%d/%d\"", &done, &total);
    for (; scanned < world.size() && book.empty(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      popup = popup || popupShown(p);
      if (barShown(p)) book = world[scanned];
    }
    return popup && !book.empty() && runOutput_->find("run script: done") != std::string::npos;
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(popup) << "no frame shows the completion popup";
  EXPECT_GT(total, 0) << r.output;
  EXPECT_FALSE(book.empty()) << "no frame shows the book's first bar at " << done << "/" << total;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", ": wait-window AchievementCompleteForm1\n", ": key 73\n",
                                 listed, "AxAchievementMain \""}))
      << r.output;
  // The popup's sound started (its event instance logged, -1 when it did not).
  const std::string sound = "[AxUIPanelAchievementComplete] 100 sound Morvath_Sound/Ui/ui_renwu2 ";
  const size_t soundAt = r.output.find(sound);
  ASSERT_NE(soundAt, std::string::npos) << r.output;
  EXPECT_NE(r.output.compare(soundAt + sound.size(), 2, "-1"), 0) << r.output.substr(soundAt, 80);
}

// The live skills: once the welcome box is closed the sample server syncs the sample live skill,
// newly learned at level 3 (2201 with its level-up flag, on the step word "craft-sync"). The
// client raises "LiveSkillLevelUp" (1, 0, 3), whose sample handler logs the product level the
// level opens for the sample recipes (30; the next recipe at level 5), takes the skill in (the
// scripts then read its level and mastery 40) and puts the skill into the
// skill bar's new-obtain strip, where its icon (imagegen's engraving disc, by its colour) shows;
// no frame before the sync shows it.
TEST_F(ClientRunTest, ASyncedLiveSkillLevelUpIsAnnouncedAndPlacedOnTheBar) {
  namespace sl = skilllayout;
  const sampleicons::Icon* icon = nullptr;
  for (const sampleicons::Icon& i : sampleicons::kIcons)
    if (std::string(i.name) == rbin::kSampleLiveSkillIcon) icon = &i;
  ASSERT_NE(icon, nullptr) << rbin::kSampleLiveSkillIcon;
  const auto inStrip = [&](const Picture& p) {
    if (p.width != 1024 || p.height != 768) return false;
    return ShareOf(p, sl::kStripX, sl::kStripY, sl::kStripX + sl::kStripW, sl::kStripY + sl::kStripH,
                   [&](uint32_t c) { return NearColour(c, icon->colour, 12); }) >= 0.02;
  };
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nwait 4\n";
  const std::string closed = ": wait-gone MessageBox_BN_OK_01\n";
  const std::string logged = "[Script] 100 LiveSkillLevelUp 1 0 3 product 30 next 5";
  const std::string takenIn = "[Script] 100 AxNetPlayerCraftSkillSync level 3 mastery 40";
  bool synced = false, shownBefore = false;
  size_t scanned = 0;
  fs::path shown;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const bool ready = runOutput_->find(closed) != std::string::npos;
    for (; scanned < world.size() && shown.empty(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (!synced) shownBefore = shownBefore || inStrip(p);
      else if (inStrip(p)) shown = world[scanned];
    }
    if (ready && !synced) {
      synced = true;
      ServerStep("craft-sync");
    }
    return !shown.empty() && runOutput_->find(takenIn) != std::string::npos;
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the live skills (2201) are sent"), std::string::npos) << log;
  EXPECT_FALSE(shownBefore) << "the live skill's icon before the sync";
  EXPECT_FALSE(shown.empty()) << "no frame shows the live skill's icon in the new-obtain strip";
  // The level-up comes before the sync is taken in; the sync's event after it.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", closed, "FireEvent LiveSkillLevelUp", logged,
                                 "FireEvent AxNetPlayerCraftSkillSync", takenIn}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "FireEvent LiveSkillLevelUp"), 1u) << r.output;
}

// The ferryman keeps a warehouse: his dialogue open, F9 takes its row (function 5, kind 18) and
// the warehouse opens (7902 open, 7911, the content asked and answered with 7941) with the bag
// beside it. A right click puts the bag's stack of 7 into the warehouse's first free place (its
// third: 7902 put from 20 to 2 of 7) and the keeper's update shows the goods' icon there; Shift on
// the stack of 9 opens the split, 4 typed over its 1 and the confirm send the split of 4 into the
// place the stack of 7 left (2057 bytes: 22, 20, a split, 4).
TEST_F(ClientRunTest, TheFerrymansWarehouseTakesARightClickedStackAndTheBagSplitsOne) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer(
      "2", pid, "0", "--no-companion",
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\nkey 78\nwait-window NpcListView\n"
      "wait 1\nclick NpcListView\nwait 0.5\nclick AutoMove\nwait-window NPCDialogListView\nwait 1\nkey 120\n"
      "wait-window StoreForm\nwait 1\nright-click Bag1\nwait 1\nshift-click Bag3\nwait-window GoodsSplitForm\nwait 0.5\n"
      "click GoodsSplitNum\nkey 8\ntype 4\nwait 0.5\nclick SplitQueding\nwait 2\nshot warehouse-split\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  const RunResult r = RunUntil([&](const std::string& out) { return out.find("run script: done") != std::string::npos; });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(InOrder(log, {"sample_server: warehouse action 5", "sample_server: account warehouse action 3",
                            "sample_server: warehouse action 0", "sample_server: account warehouse action 0",
                            "sample_server: warehouse action 3 from 20 to 2 count 7\n",
                            "sample_server: message 2057 bytes 16001400010400\n"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxFireNPCEntryFunc 5"})) << r.output;
  // The warehouse's third place and the bag's first show the goods' icon.
  const Picture shot = ReadPng(shots / "warehouse-split.png");
  ASSERT_EQ(shot.width, 1024);
  const auto near = [](uint32_t want) {
    return [want](uint32_t p) {
      for (int shift : {16, 8, 0})
        if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 12) return false;
      return true;
    };
  };
  const uint32_t goods = sampleicons::kGoods.colour & 0xFFFFFFu;
  const int x = storelayout::kFirstSlotX + 2 * storelayout::kRow, y = storelayout::kFirstSlotY;
  EXPECT_GE(ShareOf(shot, x + 8, y + 8, x + 17, y + 17, near(goods)), 0.8) << "the stack put into the warehouse";
}

// The ferryman keeps a shop: his dialogue open, F5 takes its row (function 6, kind 1, shop 31) and
// the shop opens (14302 open) with the bag beside it: nine goods at 15% tax, two pages. The next
// page shows "2/2"; the first goods is bought from the batch form (a buy of one), the bag's last
// stack is sold by a right click and bought back from the latest-sold slot, then "RepairAll".
TEST_F(ClientRunTest, TheFerrymansShopSellsBuysBackAndRepairs) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer(
      "2", pid, "0", "--no-companion",
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\nkey 78\nwait-window NpcListView\n"
      "wait 1\nclick NpcListView\nwait 0.5\nclick AutoMove\nwait-window NPCDialogListView\nwait 1\nkey 116\n"
      "wait-window NPCShopForm\nwait 1\nshot shop\nclick MedicineListNextPage\nwait 0.5\nlog-windows\n"
      "click MedicineListPrePage\nwait 0.5\nright-click Medicine0\nwait-window BatchBuyForm\nwait 0.5\n"
      "click BatchBuyQueding\nwait 1\nright-click Bag4\nwait 1.5\nclick BuyBackTab\nwait 0.5\nshot shop-sold\n"
      "right-click BuyBackItem_1\nwait 1.5\nclick RepairAll\nwait 1\nshot shop-end\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  const RunResult r = RunUntil([&](const std::string& out) { return out.find("run script: done") != std::string::npos; });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each request's 25 bytes: the ferryman's id, the shop, the goods (type 2, id 1, one), the bag's
  // fourth goods place (type 2, position 3) and the buy-back of the one sold (position 0).
  const std::string npc = "7707000000000200";  // 0x0002000000000777
  const std::string zeros(2 * 24, '0');
  EXPECT_TRUE(InOrder(log, {"sample_server: shop request 01" + npc + "1f000000" + zeros.substr(24) + "\n",
                            "sample_server: shop request 02" + npc + "1f000000" + "02000000" "01000000" "01000000\n",
                            "sample_server: shop request 03" + npc + "02000000" "03000000" + zeros.substr(32) + "\n",
                            "sample_server: shop request 04" + npc + "00000000" + zeros.substr(24) + "\n"}))
      << log;
  // The sample role's equipment is whole: "RepairAll" only says so.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxFireNPCEntryFunc 6", "ShopPageNumText \"2/2\"",
                                 U8(u8"notice(5): 装备耐久已满，不用修理")}))
      << r.output;
  EXPECT_EQ(log.find("sample_server: repair request"), std::string::npos) << log;
  // GE_KEEP_SHOP_FRAMES=<folder> keeps the frames and the logs to look at.
  if (const char* keep = std::getenv("GE_KEEP_SHOP_FRAMES")) {
    for (const char* name : {"shop.png", "shop-sold.png", "shop-end.png"})
      fs::copy_file(shots / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "server.log") << log;
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  // The first goods' slot shows the sample goods' icon.
  const Picture shot = ReadPng(shots / "shop.png");
  ASSERT_EQ(shot.width, 1024);
  const int x = shoplayout::kFirstSlotX, y = shoplayout::kFirstSlotY;
  EXPECT_GE(ShareOf(shot, x + 12, y + 12, x + 21, y + 21,
                    [](uint32_t p) { return NearColour(p, sampleicons::kGoods.colour, 12); }),
            0.8)
      << "the first goods' icon";
}

// The compose panel: after the live-skill sync and the server's timed bag changes F4 opens it
// through the sample scripts' "OpenLiveSkillCommonPanel" on the spirit stone (its two classes in
// the tree). "+" asks for two (a click first brings the form up; a bag change would select the
// recipe again and show 1, so the submit follows soon), and the submit sends two 400-byte requests
// one after the other, each answered by the server taking the three materials used and success.
// The product slot shows the material's icon; with one material left the count box ends at "0".
TEST_F(ClientRunTest, TheComposePanelComposesTwoSpiritStones) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer(
      "2", pid, "0", "--no-companion",
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 10\nkey 115\n"
      "wait-window StoneComposeForm\nwait 1\nshot compose\nclick StoneCompose_Title\nclick StoneCompose_Add\nwait 0.3\n"
      "log-windows\nclick StoneCompose_Submit\nwait 3\nlog-windows\nshot compose-end\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  const RunResult r = RunUntil([&](const std::string& out) { return out.find("run script: done") != std::string::npos; });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Three of the sample material a compose: the goods bag's (2) fifth place, then the materials
  // bag's (3) second, each stack whole or in part; no third request.
  EXPECT_TRUE(InOrder(log, {"sample_server: craft request of 400 bytes: recipe 11, 1 stacks, the first 2/4 x3\n",
                            "sample_server: craft request of 400 bytes: recipe 11, 1 stacks, the first 3/1 x3\n"}))
      << log;
  size_t requests = 0;
  for (size_t at = log.find("craft request"); at != std::string::npos; at = log.find("craft request", at + 1)) ++requests;
  EXPECT_EQ(requests, 2u) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 OpenLiveSkillCommonPanel 11",
                                 "StoneCompose_Number \"2\"", "[Script] 100 AxNetCraftRsp 11 0",
                                 "[Script] 100 AxNetCraftRsp 11 0", "StoneCompose_Number \"0\""}))
      << r.output;
  if (const char* keep = std::getenv("GE_KEEP_COMPOSE_FRAMES")) {
    for (const char* name : {"compose.png", "compose-end.png"})
      fs::copy_file(shots / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  // The product slot shows the sample material's icon.
  const Picture shot = ReadPng(shots / "compose.png");
  ASSERT_EQ(shot.width, 1024);
  const int x = composelayout::kTargetSlotX, y = composelayout::kTargetSlotY;
  EXPECT_GE(ShareOf(shot, x + 14, y + 14, x + 25, y + 25,
                    [](uint32_t p) { return NearColour(p, sampleicons::kMaterial.colour, 12); }),
            0.6)
      << "the product's icon";
}

// The ferryman's capitol row: his dialogue open, 5 takes it (function 8, kind 33) and the capitol
// panel's invite form opens with the keyboard in its name box (the key's own "5" arrives there
// as its character: a backspace takes it out); "侠客" typed and confirmed, the
// server hears the invitation (14002: operation 1, the ferryman, the row's capitol, 10037 and the
// name in GBK) and the form closes. A frame through the OpenGL backend shows the form on the
// skin's panel.
TEST_F(ClientRunTest, TheFerrymansCapitolRowInvitesAFamily) {
  pid_t pid = -1;
  // The fort's post list (49): the middle of its first row (rows of 20 pixels from the list's top).
  const worldlayouts::Layout& fortList = warpanelslayout::kFortList;
  const int postX = fortList.x + 12 + 50, postY = fortList.y + 12 + 10;
  ServerStep("capitol-war");
  ServerStep("capitol-invitation");
  const std::string options = "--no-companion " + HeldSteps();
  const std::string script =
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\nkey 78\nwait-window NpcListView\n"
      "wait 1\nclick NpcListView\nwait 0.5\nclick AutoMove\nwait-window NPCDialogListView\nwait 1\nkey 53\n"
      "wait-window InviteJoinCapitolFamilyNameInput\nwait 0.5\nkey 8\ntype \\xcf\\xc0\\xbf\\xcd\nwait 0.5\nshot capitol-invite\n"
      "log-windows\nclick InviteJoinCapitolQueding\nwait 1\nlog-windows\n"
      "key 55\nwait-window CheckInviteJoinCapitolFormOK\nwait 0.5\nshot capitol-invitation\nlog-windows\n"
      "hover CheckInviteJoinCapitolFormCaption\nwait 0.5\nclick CheckInviteJoinCapitolFormOK\nwait 1\nlog-windows\n"
      "wait-window FortIncomeForm\nwait-window HireFortNpcListForm\nwait 0.5\nshot fort-panels\nlog-windows\n"
      "click-at " + std::to_string(postX) + " " + std::to_string(postY) +
      "\nwait 0.5\nclick HireFortNpcListOk\nwait 1\nclick FortIncomeCancel\nwait 1\nlog-windows\n"
      "wait-window HireFortNpcForm\nwait 0.5\nshot fort-hire\nlog-windows\nhover HireFortNpcText\nwait 0.5\n"
      "click HireFortNpcOk\nwait 1\nlog-windows\nclick HireFortNpcCancel\nwait 1\nlog-windows\n";
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", options.c_str(), script.c_str()));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  bool fortAsked = false, hireAsked = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (!fortAsked && out.find(": click CheckInviteJoinCapitolFormOK") != std::string::npos) {
      ServerStep("fort-panels");
      fortAsked = true;
    }
    if (!hireAsked && out.find(": click FortIncomeCancel") != std::string::npos) {
      ServerStep("fort-hire");
      hireAsked = true;
    }
    return out.find("run script: done") != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxFireNPCEntryFunc 8", ": shot capitol-invite",
                                 U8(u8"InviteJoinCapitolFamilyNameInput \"侠客\""), ": click InviteJoinCapitolQueding"}))
      << r.output;
  const std::string npc = "7707000000000200";  // 0x0002000000000777
  EXPECT_NE(log.find("sample_server: capitol invite 14002 bytes=01000000" + npc + "08000000" "35270000"
                     "cfc0bfcd" + std::string(24, '0') + "\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(CountOf(log, "capitol invite 14002"), 1u) << "one click, one invitation";
  // Confirmed, the form is gone from the windows logged after the click.
  const size_t confirmed = r.output.find(": click InviteJoinCapitolQueding");
  ASSERT_NE(confirmed, std::string::npos);
  const size_t after = r.output.find(": log-windows\n", confirmed);
  ASSERT_NE(after, std::string::npos) << r.output;
  // The windows of the listing at `at` (up to the script's next line).
  const auto listing = [&](size_t at) { return r.output.substr(at, r.output.find("run script: line ", at) - at); };
  EXPECT_EQ(listing(after).find(" InviteJoinCapitolForm \""), std::string::npos) << listing(after);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  // The form where its layout puts it, on the skin's panel: its light border along the top edge
  // (left of the close button), its translucent centre between the name box and the buttons.
  // GE_KEEP_CAPITOL_FRAME=<folder> keeps the frame and the logs to look at.
  if (const char* keep = std::getenv("GE_KEEP_CAPITOL_FRAME")) {
    for (const char* name : {"capitol-invite.png", "capitol-invitation.png", "fort-panels.png", "fort-hire.png"})
      fs::copy_file(shots / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "server.log") << log;
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  const Picture shot = ReadPng(shots / "capitol-invite.png");
  ASSERT_EQ(shot.width, 1024u) << r.output;
  const worldlayouts::Layout& form = warpanelslayout::kInvite;
  const std::string logged = "InviteJoinCapitolForm \"\" [" + std::to_string(form.x) + " " + std::to_string(form.y) + " " +
                             std::to_string(form.w) + " " + std::to_string(form.h) + "]";
  EXPECT_NE(r.output.find(logged, r.output.find(": shot capitol-invite")), std::string::npos) << logged << "\n" << r.output;
  int border = 0, centre = 0, probed = 0;
  const int closeX = form.x + 272;
  for (int x = form.x + 16; x < closeX; ++x) border += NearColour(shot.At(x, form.y + 1), sampleframe::kBorder, 3) ? 1 : 0;
  for (int y = form.y + 70; y < form.y + 94; y += 2)
    for (int x = form.x + 16; x < form.x + form.w - 16; x += 2, ++probed) centre += ShowsPanel(shot.At(x, y)) ? 1 : 0;
  EXPECT_EQ(border, closeX - form.x - 16) << "the panel's border along the invite form's top";
  EXPECT_EQ(centre, probed) << "the panel's centre below the name box";
  // The capitol war on the sample map (14091 at the step word "capitol-war": in war, 600 s left):
  // the war frame (53) shows the state and the minutes left, no side (no family of the war), on
  // the skin's tooltip frame (its border along the inner form's top).
  const size_t shotAt = r.output.find(": shot capitol-invite");
  EXPECT_TRUE(InOrder(r.output.substr(shotAt), {"CapitolInfoParent \"\" [" + std::to_string(warpanelslayout::kCapitolInfo.x) + " " +
                                                    std::to_string(warpanelslayout::kCapitolInfo.y) + " ",
                                                U8(u8"CapitolInfoWarState \"城战中\""), "CapitolInfoTime \""}))
      << r.output;
  const size_t timeAt = r.output.find("CapitolInfoTime \"", shotAt);
  ASSERT_NE(timeAt, std::string::npos);
  const int minutes = std::atoi(r.output.c_str() + timeAt + 17);
  EXPECT_TRUE(minutes >= 1 && minutes <= 9 && r.output.compare(timeAt + 18, 4, U8(u8"分\"")) == 0)
      << r.output.substr(timeAt, 40);
  const size_t nextStep = r.output.find("run script: line ", r.output.find(": log-windows\n", shotAt));
  for (const char* side : {"CapitolInfoDefText", "CapitolInfoAtkText"})
    EXPECT_EQ(r.output.substr(shotAt, nextStep - shotAt).find(side), std::string::npos) << side;
  FormRect inner;
  const size_t innerAt = r.output.find("CapitolInfoForm \"\" [", shotAt);
  ASSERT_NE(innerAt, std::string::npos) << r.output;
  ASSERT_EQ(std::sscanf(r.output.c_str() + innerAt + 19, "[%d %d %d %d]", &inner.x, &inner.y, &inner.w, &inner.h), 4);
  int infoBorder = 0;
  for (int x = inner.x + 16; x < inner.x + inner.w - 16; ++x)
    infoBorder += NearColour(shot.At(x, inner.y + 1), sampleframe::kTooltipBorder, 3) ? 1 : 0;
  EXPECT_EQ(infoBorder, inner.w - 32) << "the panel's border along the war frame's top at " << inner.y;
  EXPECT_NE(log.find("sample_server: the capitol war is on (14091: 600 s left)"), std::string::npos) << log;
  // The invitation of 墨客盟 (14001 kind 2 at the step word "capitol-invitation") waits in the
  // "Capitol" bubble; 7 uses it: the box shows the invitation on the skin's panel and its OK
  // accepts (14002 kind 3: the capitol, agree 1, the inviter and his family), the box closes. (The
  // pointer rests where the invite form's confirm button was, under the box's OK: it moves onto
  // the box's caption before the click.)
  EXPECT_NE(log.find("sample_server: a capitol invitation (14001 kind 2) is sent"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 AxAddBubble Capitol 城战"), "[Script] 100 AxUseBubbleByCapitol -1",
                                 "[Script] 100 AxDelBubble Capitol", ": shot capitol-invitation",
                                 U8(u8"CheckInviteJoinCapitolFormCaption \"血盟墨客盟盟主墨客邀请您血盟参加协防城战, 是否同意？\""),
                                 ": click CheckInviteJoinCapitolFormOK"}))
      << r.output;
  EXPECT_EQ(CountOf(log, "capitol invitation answer 14002"), 1u) << log;
  EXPECT_NE(log.find("sample_server: capitol invitation answer 14002 bytes=03000000" "02000000" "01"), std::string::npos)
      << log;
  const size_t accepted = r.output.find(": click CheckInviteJoinCapitolFormOK");
  ASSERT_NE(accepted, std::string::npos);
  const size_t afterAccept = r.output.find(": log-windows\n", accepted);
  ASSERT_NE(afterAccept, std::string::npos) << r.output;
  EXPECT_EQ(listing(afterAccept).find(" CheckInviteJoinCapitolForm \""), std::string::npos) << listing(afterAccept);
  const Picture box = ReadPng(shots / "capitol-invitation.png");
  ASSERT_EQ(box.width, 1024u) << r.output;
  const worldlayouts::Layout& invitation = warpanelslayout::kInvitation;
  const int boxCloseX = invitation.x + 272;
  int boxBorder = 0;
  for (int x = invitation.x + 16; x < boxCloseX; ++x)
    boxBorder += NearColour(box.At(x, invitation.y + 1), sampleframe::kBorder, 3) ? 1 : 0;
  EXPECT_EQ(boxBorder, boxCloseX - invitation.x - 16) << "the panel's border along the invitation box's top";
  // The fort's income (50) and post list (49) at the step word "fort-panels" (13101, 13121): the
  // three income texts (three miners at a rate of 5 over 60 and a base of 10: 25 an hour; 1200
  // gathered; at most 5000) and two rows (the ferryman's kind, its cell, its cost, hired or not);
  // the first row is chosen and hired: the server hears the fort, the post's NPC and its point
  // (13132) and the list closes; the income box closes on its button.
  const size_t fortAt = r.output.find(": shot fort-panels");
  ASSERT_NE(fortAt, std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output.substr(fortAt),
                      {"FortIncomeInComePerHourValue \"25\"", "FortIncomeTotalIncomeValue \"1200\"",
                       "FortIncomeIncomeLimitValue \"5000\"", ": click FortIncomeCancel"}))
      << r.output.substr(fortAt);
  EXPECT_TRUE(InOrder(r.output.substr(fortAt), {"HireFortNpcList \"", U8(u8"row 0 \"船夫|<45.40>|5|--|--|否\""),
                                                U8(u8"row 1 \"船夫|<49.44>|5|--|--|是\""),
                                                ": click HireFortNpcListOk"}))
      << r.output.substr(fortAt);
  EXPECT_NE(log.find("sample_server: the fort's income (13101) and its two posts (13121) are sent"), std::string::npos) << log;
  EXPECT_EQ(CountOf(log, "sample_server: fort hire 13132"), 1u) << log;
  EXPECT_NE(log.find("sample_server: fort hire 13132 fort 1 npc 101 at 4732,4212\n"), std::string::npos) << log;
  const size_t hired = r.output.find(": log-windows\n", r.output.find(": click HireFortNpcListOk"));
  ASSERT_NE(hired, std::string::npos) << r.output;
  for (const char* form : {" HireFortNpcListForm \"", " FortIncomeForm \""})
    EXPECT_EQ(listing(hired).find(form), std::string::npos) << form << listing(hired);
  const Picture fort = ReadPng(shots / "fort-panels.png");
  ASSERT_EQ(fort.width, 1024u) << r.output;
  int listBorder = 0;
  const int listCloseX = fortList.x + 372;
  for (int x = fortList.x + 16; x < listCloseX; ++x)
    listBorder += NearColour(fort.At(x, fortList.y + 1), sampleframe::kBorder, 3) ? 1 : 0;
  EXPECT_EQ(listBorder, listCloseX - fortList.x - 16) << "the panel's border along the post list's top";
  // The fort's hire box (48) on the sample map's notice 1 (5118 at the step word "fort-hire"): the
  // sample script fills its texts and opens it where its layout puts it, on the skin's panel. Its
  // hire button is the script's (the box sends nothing); its cancel button closes it.
  EXPECT_NE(log.find("sample_server: the sample map's notice 1 (5118) is sent"), std::string::npos) << log;
  const size_t hireAt = r.output.find(": shot fort-hire");
  ASSERT_NE(hireAt, std::string::npos) << r.output;
  const worldlayouts::Layout& hire = warpanelslayout::kFortHire;
  EXPECT_TRUE(InOrder(r.output.substr(hireAt),
                      {"HireFortNpcForm \"\" [" + std::to_string(hire.x) + " " + std::to_string(hire.y) + " " +
                           std::to_string(hire.w) + " " + std::to_string(hire.h) + "]",
                       U8(u8"HireFortNpcText \"雇佣船夫为据点采矿\""), U8(u8"HireFortNpcFortNameText \"据点："),
                       U8(u8"HireFortNpcNpcNameText \"雇员：船夫\""), U8(u8"HireFortNpcConditionMoney \"所需金钱：5\""),
                       U8(u8"HireFortNpcPropertyTime \"雇佣周期：60\""), ": click HireFortNpcOk"}))
      << r.output.substr(hireAt);
  const size_t okAt = r.output.find(": log-windows\n", r.output.find(": click HireFortNpcOk"));
  ASSERT_NE(okAt, std::string::npos) << r.output;
  EXPECT_NE(listing(okAt).find(" HireFortNpcForm \""), std::string::npos) << "the hire button leaves the box\n" << listing(okAt);
  const size_t cancelAt = r.output.find(": log-windows\n", r.output.find(": click HireFortNpcCancel"));
  ASSERT_NE(cancelAt, std::string::npos) << r.output;
  EXPECT_EQ(listing(cancelAt).find(" HireFortNpcForm \""), std::string::npos) << listing(cancelAt);
  EXPECT_EQ(CountOf(log, "sample_server: fort hire 13132"), 1u) << "the box's buttons send nothing\n" << log;
  const Picture hireShot = ReadPng(shots / "fort-hire.png");
  ASSERT_EQ(hireShot.width, 1024u) << r.output;
  // Its left edge (the ferryman's words over his head can cross its top).
  int hireBorder = 0, hireCentre = 0, hireProbed = 0;
  for (int y = hire.y + 16; y < hire.y + hire.h - 16; ++y)
    hireBorder += NearColour(hireShot.At(hire.x + 1, y), sampleframe::kBorder, 3) ? 1 : 0;
  for (int y = hire.y + 184; y < hire.y + 198; y += 2)
    for (int x = hire.x + 16; x < hire.x + hire.w - 16; x += 2, ++hireProbed) hireCentre += ShowsPanel(hireShot.At(x, y)) ? 1 : 0;
  EXPECT_EQ(hireBorder, hire.h - 32) << "the panel's border along the hire box's left edge";
  EXPECT_EQ(hireCentre, hireProbed) << "the panel's centre between the texts and the buttons";
}

// An equipment link in chat: once the welcome box is closed the mate's chat line links his sword
// (4912 on the step word "equip-link", the sample sword's better copy). The chat form shows the
// line with the link first; a click on it opens the look-equipment form centred on the screen
// with the role's own sword (worn in the weapon's slot 1) left of the linked one, both on the
// skin's tooltip frame; its close button closes it.
namespace {

// The rectangle the first "log-windows" after `from` logged for a window of the name (complete
// lines only: the output may still be growing).
bool LoggedWindowRect(const std::string& out, size_t from, const std::string& name, FormRect& r) {
  size_t at = out.find(": log-windows\n", from);
  if (at == std::string::npos) return false;
  for (at = out.find('\n', at) + 1; at < out.size();) {
    const size_t eol = out.find('\n', at);
    if (eol == std::string::npos) return false;
    const std::string line = out.substr(at, eol - at);
    at = eol + 1;
    const std::string mark = "run script: ";
    if (line.compare(0, mark.size(), mark) != 0) continue;
    const std::string rest = line.substr(mark.size());
    if (rest.compare(0, 5, "line ") == 0 || rest == "done") return false;
    const size_t start = rest.find_first_not_of(' ');
    if (start == std::string::npos || rest.compare(start, name.size() + 2, name + " \"") != 0) continue;
    const size_t open = rest.rfind('[');
    return open != std::string::npos && std::sscanf(rest.c_str() + open, "[%d %d %d %d]", &r.x, &r.y, &r.w, &r.h) == 4;
  }
  return false;
}

bool ShowsTooltipFrame(uint32_t pixel) {
  return sampleframe::CanBeOver(sampleframe::kTooltipCentre, pixel) ||
         sampleframe::CanBeOver(sampleframe::kTooltipBorder, pixel);
}

}  // namespace

// The bind dialog: with a bound stack of the sample material beside the unbound ones, a submit
// asks which materials to use; the dialog shows on its frame, and its bound choice composes from
// the bound stack alone (the goods bag's seventh place).
TEST_F(ClientRunTest, TheComposeBindDialogComposesFromTheBoundStack) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer(
      "2", pid, "0", "--no-companion --bound-material",
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 10\nkey 115\n"
      "wait-window StoneComposeForm\nwait 1\nshot compose\nclick StoneCompose_Submit\nwait-window ComposeBindForm\n"
      "wait 1\nlog-windows\nshot compose-bind\nclick ComposeBind_Bind\nwait 3\nlog-windows\nshot compose-bound\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  const RunResult r = RunUntil([&](const std::string& out) { return out.find("run script: done") != std::string::npos; });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string bound = "the first 2/" + std::to_string(sampleitems::kBoundMaterialPlace) + " x3\n";
  EXPECT_TRUE(InOrder(log, {"sample_server: craft request of 400 bytes: recipe 11, 1 stacks, " + bound})) << log;
  size_t requests = 0;
  for (size_t at = log.find("craft request"); at != std::string::npos; at = log.find("craft request", at + 1)) ++requests;
  EXPECT_EQ(requests, 1u) << log;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 OpenLiveSkillCommonPanel 11", "ComposeBindForm", "[Script] 100 AxNetCraftRsp 11 0"}))
      << r.output;
  if (const char* keep = std::getenv("GE_KEEP_COMPOSE_FRAMES")) {
    for (const char* name : {"compose.png", "compose-bind.png", "compose-bound.png"})
      fs::copy_file(shots / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  // The dialog on the sample panel frame: its left border's opaque rings and its panel beside the
  // buttons; neither before the submit nor after the choice.
  FormRect d{};
  ASSERT_TRUE(LoggedWindowRect(r.output, r.output.find(": wait-window ComposeBindForm\n"), "ComposeBindForm", d)) << r.output;
  const auto near = [](uint32_t want) {
    return [want](uint32_t p) {
      for (int shift : {0, 8, 16})
        if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 12) return false;
      return true;
    };
  };
  const auto borderRing = [&](const Picture& p) {
    int matched = 0, opaque = 0;
    for (int u = 0; u < 6; ++u) {
      const uint32_t texel = sampleframe::ImageTexel(sampleframe::kPanel, u, 16);
      if (texel >> 24 != 0xFF) continue;
      ++opaque;
      matched += near(texel & 0xFFFFFFu)(p.At(d.x + u, d.y + d.h / 2)) ? 1 : 0;
    }
    return opaque > 0 && matched == opaque;
  };
  const Picture before = ReadPng(shots / "compose.png"), asked = ReadPng(shots / "compose-bind.png"),
                after = ReadPng(shots / "compose-bound.png");
  ASSERT_EQ(asked.width, 1024);
  EXPECT_TRUE(borderRing(asked)) << "the dialog's border";
  EXPECT_GE(ShareOf(asked, d.x + 8, d.y + 40, d.x + 16, d.y + d.h - 12, ShowsPanel), 0.95) << "the dialog's panel";
  EXPECT_FALSE(borderRing(before)) << "a border before the submit";
  EXPECT_FALSE(borderRing(after)) << "a border after the choice";
}

// The craft form: with the live skill synced (level 3), the server's word "craft-tree" (the sample
// map's notice 3) has the sample scripts open it and fill its tree with the engraving recipes
// (the seal and the stone stamp under their type, the jade seal under the unlearned category by its
// level), the stone stamp selected; a click on the seal picks it (its info line counts the bag's
// 25 items of its first material), one on the stamp picks the stamp again, and the make button
// sends the stamp's one material (2195, 400 bytes: the goods bag's fifth place, one item), the
// server takes it and answers success, and the stamp's count drops from 3 to 2. The frame shows
// the form on the skin's panel, the rows in their styles and the fold marks.
TEST_F(ClientRunTest, TheCraftFormListsTheRecipesAndMakesAStamp) {
  pid_t pid = -1;
  ServerStep("craft-sync");
  const std::string options = "--no-companion " + HeldSteps();
  // The rows (the sample font's line each, the first two pixels down the list): a click on the
  // seal's text picks it, one on the stamp's picks the stamp again.
  namespace ct = crafttreelayout;
  constexpr int kFirstRowTop = 2, kRowHeight = 15;
  const int rowX = ct::kFormRect.x + ct::kListRect.x + 60, rowY = ct::kFormRect.y + ct::kListRect.y + kFirstRowTop + kRowHeight / 2;
  const auto clickRow = [&](int row) {
    return "click-at " + std::to_string(rowX) + " " + std::to_string(rowY + row * kRowHeight) + "\nwait 0.5\n";
  };
  const std::string script =
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait-window CraftTreeForm\nwait 1\n"
      "shot craft-tree\nlog-windows\n" + clickRow(1) + "log-windows\n" + clickRow(2) +
      "click CraftTreeMake\nwait 2\nshot craft-made\nlog-windows\n";
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", options.c_str(), script.c_str()));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  bool cued = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (!cued && out.find("[Script] 100 AxNetPlayerCraftSkillSync level 3") != std::string::npos) {
      ServerStep("craft-tree");
      cued = true;
    }
    return out.find("run script: done") != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (const char* keep = std::getenv("GE_KEEP_CRAFT_FRAMES")) {
    for (const char* name : {"craft-tree.png", "craft-made.png"})
      fs::copy_file(shots / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "server.log") << log;
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  const std::string stamp = std::to_string(rbin::kSampleStampRecipe);
  const std::string categories = U8(u8" categories 2 印|未学配方 material ");
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 AxNetPlayerCraftSkillSync level 3 mastery 40",
                                 "[Script] 100 AxLuaLoadForm CraftTree.fcf ",
                                 "[Script] 100 CraftTree UpdateData selected " + stamp + categories + "3\n",
                                 "[Script] 100 CraftTree Select selected 1" + categories + "25\n",
                                 "[Script] 100 CraftTree Select selected " + stamp + categories + "3\n",
                                 ": click CraftTreeMake\n", "[Script] 100 AxSendCraftPhyReq " + stamp + " 0\n",
                                 "[Script] 100 AxNetCraftRsp " + stamp + " 0\n",
                                 "[Script] 100 CraftTree Update selected " + stamp + categories + "2\n"}))
      << r.output;
  EXPECT_TRUE(InOrder(log, {"sample_server: the sample map's notice 3 (5118) is sent\n",
                            "sample_server: craft request of 400 bytes: recipe " + stamp + ", 1 stacks, the first 2/4 x1\n"}))
      << log;
  EXPECT_EQ(CountOf(log, "craft request"), 1u) << log;
  // The tree's rows as each listing shows them (their tops kept apart), and the info line.
  struct Row {
    std::string text;
    int top;
  };
  const auto rowsAt = [&](size_t at) {
    std::vector<Row> rows;
    const size_t end = r.output.find("run script: line ", at);
    for (size_t line = r.output.find("tree row ", at); line < end; line = r.output.find("tree row ", line + 1)) {
      const std::string text = r.output.substr(line, r.output.find('\n', line) - line);
      const size_t top = text.find(" top ");
      rows.push_back({text.substr(0, top) + (text.find(" selected") != std::string::npos ? " selected" : ""),
                      top == std::string::npos ? -1 : std::atoi(text.c_str() + top + 5)});
    }
    return rows;
  };
  const size_t first = r.output.find(": log-windows\n"), picked = r.output.find(": log-windows\n", first + 1),
               second = r.output.find(": log-windows\n", picked + 1);
  ASSERT_NE(second, std::string::npos) << r.output;
  const std::vector<Row> before = rowsAt(first), after = rowsAt(second);
  const auto rowsWith = [](const char8_t* count, bool sealPicked = false) {
    const std::string seal = sealPicked ? " selected" : "", stamp = sealPicked ? "" : " selected";
    return std::vector<std::string>{U8(u8"tree row \"印\" style 0 depth 0"), U8(u8"tree row \"石印(1)\" style 1 depth 1") + seal,
                                    U8(u8"tree row \"石章(") + U8(count) + ")\" style 1 depth 1" + stamp,
                                    U8(u8"tree row \"未学配方\" style 0 depth 0"), U8(u8"tree row \"5级\" style 0 depth 1"),
                                    U8(u8"tree row \"玉印\" style 5 depth 2")};
  };
  const auto texts = [](const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const Row& row : rows) out.push_back(row.text);
    return out;
  };
  EXPECT_EQ(texts(before), rowsWith(u8"3")) << r.output.substr(first, 3000);
  EXPECT_EQ(texts(rowsAt(picked)), rowsWith(u8"3", true)) << r.output.substr(picked, 3000);
  EXPECT_EQ(texts(after), rowsWith(u8"2")) << r.output.substr(second, 3000);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].top, kFirstRowTop + kRowHeight * int(i)) << before[i].text;
  EXPECT_NE(r.output.find(U8(u8"CraftTreeInfo \"石章：材料 3/1\""), first), std::string::npos);
  EXPECT_NE(r.output.find(U8(u8"CraftTreeInfo \"石印：材料 25/1\""), picked), std::string::npos);
  EXPECT_NE(r.output.find(U8(u8"CraftTreeInfo \"石章：材料 2/1\""), second), std::string::npos);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_EQ(before.size(), 6u);
  // The frame: the form's panel beside the make button; the open fold mark left of each node
  // (none at a leaf), the selected line under the stamp alone, the jade seal in the grey of a
  // level too low where the seal shows light.
  const Picture shot = ReadPng(shots / "craft-tree.png");
  ASSERT_EQ(shot.width, 1024u) << r.output;
  const int fx = ct::kFormRect.x, fy = ct::kFormRect.y, lx = fx + ct::kListRect.x, ly = fy + ct::kListRect.y;
  EXPECT_GE(ShareOf(shot, fx + 12, fy + ct::kMakeRect.y + 2, fx + ct::kMakeRect.x - 10, fy + ct::kMakeRect.y + 24, ShowsPanel), 0.95)
      << "the form's panel";
  const int lineHeight = before[1].top - before[0].top;
  ASSERT_GT(lineHeight, 10);
  const auto count = [&](int left, int top, int right, int bottom, auto test) {
    return size_t(ShareOf(shot, left, top, right, bottom, test) * double((right - left + 1) * (bottom - top + 1)) + 0.5);
  };
  const auto gold = [](uint32_t p) { return NearColour(p, sampleframe::kMarkGold & 0xFFFFFFu, 40); };
  for (size_t i : {0u, 3u, 4u}) {
    const int depth = before[i].text.back() - '0', x = lx + lineHeight * depth, y = ly + before[i].top;
    EXPECT_GE(count(x, y, x + lineHeight - 2, y + lineHeight - 2, gold), 6u) << before[i].text;
  }
  const int leafMark = lx + lineHeight, leafTop = ly + before[1].top;
  EXPECT_EQ(count(leafMark, leafTop, leafMark + lineHeight - 2, leafTop + lineHeight - 2, gold), 0u) << before[1].text;
  const auto selectLine = [](uint32_t p) { return InImageColumn(sampleframe::kLineSelect, p, 12); };
  const int lineLeft = lx + ct::kListRect.w - 80, lineRight = lx + ct::kListRect.w - 8;
  for (size_t i : {1u, 2u}) {
    const int y = ly + before[i].top;
    const double share = ShareOf(shot, lineLeft, y + 3, lineRight, y + lineHeight - 4, selectLine);
    if (i == 2) EXPECT_GE(share, 0.9) << "the selected line";
    else EXPECT_LE(share, 0.1) << "a line under the seal";
  }
  const auto light = [](uint32_t p) { return (p >> 16 & 0xFF) > 0xC8 && (p >> 8 & 0xFF) > 0xC8 && (p & 0xFF) > 0xC8; };
  const auto grey = [](uint32_t p) { return NearColour(p, 0x909090u, 24); };
  const int sealY = ly + before[1].top, jadeY = ly + before[5].top, textX = lx + lineHeight * 2;
  EXPECT_GE(count(textX, sealY, textX + 60, sealY + lineHeight - 1, light), 5u) << "the seal's text";
  EXPECT_EQ(count(textX + lineHeight, jadeY, textX + lineHeight + 60, jadeY + lineHeight - 1, light), 0u) << "the jade seal's text";
  EXPECT_GE(count(textX + lineHeight, jadeY, textX + lineHeight + 60, jadeY + lineHeight - 1, grey), 5u) << "the jade seal's text";
}


TEST_F(ClientRunTest, AChatEquipmentLinkOpensTheLinkedSwordBesideTheWornOne) {
  const worldlayouts::Layout& chat = worldlayouts::kShown[2];
  const worldlayouts::ChildRect& content = worldlayouts::kChatContent;
  // The link begins the line: a point on its first characters.
  const int linkX = chat.x + content.x + 12, linkY = chat.y + content.y + 7;
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nwait-window ChatContent\nwait 1\nlog-windows\nclick-at " +
                std::to_string(linkX) + " " + std::to_string(linkY) +
                "\nwait-window LookEquip_Form\nwait 1\nlog-windows\nwait 1\nclick LookEquip_Close\n"
                "wait-gone LookEquip_Form\nwait 0.5\n";
  const std::string closed = ": wait-gone MessageBox_BN_OK_01\n", opened = "run script: LookEquip_Form shown at ";
  bool asked = false;
  FormRect worn, linked;
  size_t scanned = 0;
  fs::path shown;
  const auto framed = [&](const Picture& p, const FormRect& r) {
    return ShareOf(p, r.x + 2, r.y + 2, r.x + r.w - 3, r.y + r.h - 3, ShowsTooltipFrame) >= 0.5;
  };
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    if (!asked && runOutput_->find(closed) != std::string::npos) {
      asked = true;
      ServerStep("equip-link");
    }
    // The listing after the click's form shows.
    const size_t at = runOutput_->find("[Script] 100 ChatLinkClick 2 ");
    if (at == std::string::npos || runOutput_->find(opened, at) == std::string::npos) return false;
    if (worn.w == 0 && !(LoggedWindowRect(*runOutput_, at, "LookEquip_WearMain", worn) &&
                         LoggedWindowRect(*runOutput_, at, "LookEquip_Target", linked)))
      return false;
    for (; scanned < world.size() && shown.empty(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width == 1024 && p.height == 768 && framed(p, worn) && framed(p, linked)) shown = world[scanned];
    }
    return runOutput_->find("run script: done") != std::string::npos;
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the mate's chat line links his sword (4912)"), std::string::npos) << log;
  // The form closes on its button: the script ends.
  EXPECT_TRUE(InOrder(r.output, {closed, "[Script] 100 ChatContent 1 lines", "[Script] 100 ChatLinkClick 2 ", opened,
                                 ": click LookEquip_Close\n", ": wait-gone LookEquip_Form\n", "run script: done"}))
      << r.output;
  // The worn sword left of the linked one, the pair centred on the 1024 x 768 screen.
  EXPECT_GT(worn.w, 0) << r.output;
  EXPECT_GT(linked.w, 0) << r.output;
  EXPECT_EQ(worn.x + worn.w, linked.x) << r.output;
  EXPECT_EQ(worn.y, linked.y);
  const int width = worn.w + linked.w, height = std::max(worn.h, linked.h);
  EXPECT_NEAR(worn.x, (1024 - width) / 2, 1) << r.output;
  EXPECT_NEAR(worn.y, (768 - height) / 2, 1) << r.output;
  EXPECT_FALSE(shown.empty()) << "no frame shows both tips on the tooltip frame";
}

// The picture check (15803 on the step word "verify": the sample's 32 x 16 PNG, ink left, paper
// right): the sample scripts show "Dynamics.verify" in their small form with an edit box and
// confirm it (15808, types 0 and 1); the run script types the code and commits (15805, logged with
// its bytes); the server's pass (15806) reaches the scripts as "VerifyPass" and the form hides.
TEST_F(ClientRunTest, TheVerificationPictureShowsInItsFormAndTheTypedCodePasses) {
  pid_t pid = -1;
  const std::string option = "--no-companion --verify " + HeldSteps();
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", option.c_str(),
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\n"
                                            "wait-gone MessageBox_BN_OK_01\nwait-window SampleVerifyForm\nwait 1\n"
                                            "click SampleVerifyInput\nwait 0.5\ntype MC8Q\nwait 0.5\nshot verify-open\n"
                                            "click SampleVerifyCommit\nwait-gone SampleVerifyForm\nwait 0.5\n"
                                            "shot verify-closed\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  bool asked = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (!asked && out.find("wait-gone MessageBox_BN_OK_01") != std::string::npos) asked = true, ServerStep("verify");
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos;
  });
  env_.clear();
  // GE_KEEP_VERIFY_FRAME=<file> keeps the frame with the form open.
  if (const char* keep = std::getenv("GE_KEEP_VERIFY_FRAME"))
    fs::copy_file(shots / "verify-open.png", keep, fs::copy_options::overwrite_existing, ec_);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find(" waited over 60 s"), std::string::npos) << r.output;
  // actor_uin 0, the length 4, "MC8Q", twelve zero bytes.
  const std::string code = "00000000" "04000000" "4d433851" + std::string(24, '0') + "\n";
  EXPECT_TRUE(InOrder(log, {"sample_server: the verification picture (15803) is sent", "picture confirmed (15808) type 0",
                            "picture confirmed (15808) type 1", "sample_server: verify code 15805 bytes " + code,
                            "sample_server: the code is right (15806)"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 VerifyChanged 60 1 0", "[Script] 100 SampleVerifyForm true",
                                 "[Script] 100 SampleVerify commit MC8Q", "[Script] 100 VerifyCommited",
                                 "[Script] 100 VerifyPass", "[Script] 100 SampleVerifyForm false"}))
      << r.output;
  // The picture's two halves at their places in the form, twice their size; gone with the form.
  const Picture open = ReadPng(shots / "verify-open.png"), gone = ReadPng(shots / "verify-closed.png");
  ASSERT_TRUE(open.width == 1024 && gone.width == 1024) << "the shots of the open and the closed form";
  const layoutmanifest::Rect f = sampleverifylayout::kFormRect, pic = sampleverifylayout::kPictureRect;
  const int x = f.x + pic.x, y = f.y + pic.y, half = pic.w / 2;
  const auto ink = [](uint32_t c) { return NearColour(c, sampleverify::kInk, 8); };
  const auto paper = [](uint32_t c) { return NearColour(c, sampleverify::kPaper, 8); };
  EXPECT_GT(ShareOf(open, x + 2, y + 2, x + half - 3, y + pic.h - 3, ink), 0.95);
  EXPECT_GT(ShareOf(open, x + half + 2, y + 2, x + pic.w - 3, y + pic.h - 3, paper), 0.95);
  EXPECT_LT(ShareOf(gone, x + 2, y + 2, x + half - 3, y + pic.h - 3, ink), 0.05);
}

// The daily to-do list: with the quest information the sample server sends the boat race's count
// (16503) and the activity value (16505); a second after the world's clock starts the list is
// initialised ("ToDoListInit"); on the step word "todo-count" the quest information comes again
// with the sample quest counted today, and the client reports the rise of the quest's statistic
// (16501, logged by the server). The mini-map's clock shows the server's time of day in the label
// style's colour.
TEST_F(ClientRunTest, TheToDoListReportsTheSampleQuestsCountAndTheMiniMapShowsTheClock) {
  namespace mm = minimaplayout;
  const std::optional<uint32_t> labelRgb = StyleTopColour(data_ / "UI" / "Style" / "Default.fcf", "V5_Glob_TextLabel_Left");
  ASSERT_TRUE(labelRgb.has_value());
  const int clockX = mm::kFormRect.x + mm::kFoldRect.x + mm::kToDoTimeRect.x;
  const int clockY = mm::kFormRect.y + mm::kFoldRect.y + mm::kToDoTimeRect.y;
  const auto showsClock = [&](const Picture& p) {
    if (p.width != 1024 || p.height != 768) return false;
    return ShareOf(p, clockX, clockY, clockX + mm::kToDoTimeRect.w - 1, clockY + mm::kToDoTimeRect.h - 1,
                   [&](uint32_t c) { return NearColour(c, *labelRgb, 16); }) >= 0.02;
  };
  const auto serverLog = [&] {
    std::ifstream in(root_ / "server.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 8\n";
  const std::string init = "FireEvent ToDoListInit";
  const std::string reported = "sample_server: the to-do count " + std::to_string(rbin::kSampleToDoQuestStatistic) +
                               " rose (16501)";
  bool stepped = false;
  size_t scanned = 0;
  fs::path clock;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; scanned < world.size() && clock.empty(); ++scanned)
      if (showsClock(ReadPng(world[scanned]))) clock = world[scanned];
    if (!stepped && runOutput_->find(init) != std::string::npos) {
      stepped = true;
      ServerStep("todo-count");
    }
    return stepped && !clock.empty() && serverLog().find(reported) != std::string::npos;
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  const std::string log = serverLog();
  EXPECT_TRUE(InOrder(log, {"the quest information is sent", "the sample quest is counted today (7381)", reported}))
      << log;
  EXPECT_EQ(CountOf(log, reported), 1u) << log;
  EXPECT_EQ(CountOf(r.output, init), 1u) << r.output;
  EXPECT_FALSE(clock.empty()) << "no frame shows the to-do clock on the mini-map";
}

// The sample tower: F6 asks to enter level 12 (14601, a normal entry); the sample server logs the
// request's bytes and answers with the tower record (level 12 passed in 300 s with 50 HP left), the
// start and two entries of three, and on the step word "tower-result" with a pass in 240 s with 80
// HP left and the entries again. The sample script logs the entries and level 12's best time and
// HP at each "TTTEnterCountUpdated": the record's, then the better result's; and what the tower
// tables tell of the level before the request.
TEST_F(ClientRunTest, TheTowersEnterRequestIsAnsweredAndABetterTimeReplacesTheRecord) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nwait 1\nkey 117\nwait 1\n";
  const std::string recorded = "[Script] 100 TTTEnterCountUpdated normal 2 of 3 best 300 hp 50 passed 12";
  const std::string improved = "[Script] 100 TTTEnterCountUpdated normal 2 of 3 best 240 hp 80 passed 12";
  const auto served = [&] {
    std::ifstream log(root_ / "server.log");
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  };
  bool stepped = false;
  size_t frames = 0;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    frames = world.size();
    if (!stepped && runOutput_->find(recorded) != std::string::npos) stepped = true, ServerStep("tower-result");
    return (stepped && runOutput_->find(improved) != std::string::npos &&
            runOutput_->find("run script: done") != std::string::npos) ||
           frames >= 1500;
  }, nullptr, 10, "", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string server = served();
  // Level 12, no NPC talked to, a normal entry, no NPC function.
  EXPECT_TRUE(InOrder(server, {"sample_server: tower enter request 14601 bytes "
                               "02000000" "01000000" "0c000000" "0000000000000000" "00000000" "ffffffff",
                               "sample_server: the tower level's result (14601: passed in 240 s) is sent"}))
      << server;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 AxSendTTTEnterReq 12", recorded, improved})) << r.output;
  // Before the request the sample tower's tables of level 12: the race's experience, the role's
  // box and its first display item (none at index 12), the guard's icon, the one target that has
  // a monster row and the two recommendation texts.
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 TTT level 12 exp 3600 repeat true box 十二层宝箱 item made past 0 "
                                    u8"icon npc_head\\守塔石将.tga targets 1: 守塔石将 x3 recommend 先清小怪<br>再战石将<br> buffs"),
                                 "[Script] 100 AxSendTTTEnterReq 12"}))
      << r.output;
}

// The world map on the 1024 x 768 screen: the sample world's picture (256 pixels, one a half walk
// cell, north up) scaled into the map view's frame and centred there; the world view's picture at
// its own size in the view's corner.
namespace worldmapscreen {
constexpr float kUnitsPerPixel = mapgen::kSampleWorldSize / float(mapgen::kMiniMapSide);
// Where the run clicks on the player's map: ten cells east of the spawn point.
constexpr float kWalkTo[2] = {mapgen::kSampleSpawn[0] + 1040.0f, mapgen::kSampleSpawn[1]};
inline float Zoom() {
  const layoutmanifest::Rect v = worldmaplayout::ViewOnScreen();
  return std::min(float(v.w), float(v.h)) / float(mapgen::kMiniMapSide);
}
// The picture pixel of a world point and its place on the screen.
inline std::pair<float, float> PictureOf(float wx, float wy) {
  return {wx / kUnitsPerPixel, float(mapgen::kMiniMapSide) - wy / kUnitsPerPixel};
}
inline std::pair<float, float> ScreenOf(float wx, float wy) {
  const layoutmanifest::Rect v = worldmaplayout::ViewOnScreen();
  const float side = float(mapgen::kMiniMapSide) * Zoom();
  const auto [px, py] = PictureOf(wx, wy);
  return {float(v.x) + (float(v.w) - side) / 2.0f + px * Zoom(), float(v.y) + (float(v.h) - side) / 2.0f + py * Zoom()};
}
inline std::pair<int, int> AreaIconOnScreen(const float (&icon)[2]) {
  const layoutmanifest::Rect v = worldmaplayout::ViewOnScreen();
  return {v.x + int(icon[0]), v.y + int(icon[1])};
}
}  // namespace worldmapscreen

// After M: a shot of the map view, the world tab and its shot, a click on the sample world's area
// icon (back to the map view), then a click on the player's map ten cells east and a shot (and the
// windows) when he has walked.
std::string WorldMapSteps() {
  const auto [ax, ay] = worldmapscreen::AreaIconOnScreen(mapgen::kSampleWorldAreaIcon);
  const auto [wx, wy] = worldmapscreen::ScreenOf(worldmapscreen::kWalkTo[0], worldmapscreen::kWalkTo[1]);
  return "shot worldmap-map\nlog-windows\nclick btnGotoWorldMap\nwait 1\nshot worldmap-world\nclick-at " +
         std::to_string(ax) + " " + std::to_string(ay) + "\nwait 1\nshot worldmap-area\nlog-windows\nclick-at " +
         std::to_string(int(wx)) + " " + std::to_string(int(wy)) + "\nwait 8\nshot worldmap-walked\nlog-windows\n";
}

// The world map's road after M, from the run's shots: the map view shows the player's marker (the
// mini-map arrow's gold) on his spawn point and the ferryman's hand-in mark (the NPC icon's green) on
// his path-list place, beside the picture the views' opaque backdrop; the world tab shows both
// areas' icons on the world picture's sea; the sample world's icon opens its map again, and a click
// ten cells east walks the player there (the server sees the move to that cell's middle), his marker
// following.
void ExpectTheWorldMapsRoad(const fs::path& shots, const std::string& output, const std::string& serverLog) {
  namespace ws = worldmapscreen;
  SCOPED_TRACE("the world map");
  EXPECT_NE(output.find("[Script] 100 WorldMap shown true marker true X:32 Y:32"), std::string::npos) << output;
  const auto near = [](uint32_t want, int tolerance) {
    return [want, tolerance](uint32_t p) { return NearColour(p, want, tolerance); };
  };
  // A 5 x 5 square round a point of the screen.
  const auto around = [](const Picture& p, std::pair<float, float> at, const std::function<bool(uint32_t)>& test) {
    const int x = int(std::lround(at.first)), y = int(std::lround(at.second));
    return ShareOf(p, x - 2, y - 2, x + 2, y + 2, test);
  };
  const Picture map = ReadPng(shots / "worldmap-map.png");
  const Picture world = ReadPng(shots / "worldmap-world.png");
  const Picture area = ReadPng(shots / "worldmap-area.png");
  const Picture walked = ReadPng(shots / "worldmap-walked.png");
  for (const Picture* p : {&map, &world, &area, &walked}) ASSERT_EQ(p->width, 1024u);
  const auto spawn = ws::ScreenOf(mapgen::kSampleSpawn[0], mapgen::kSampleSpawn[1]);
  const auto ferryman = ws::ScreenOf(float(rbin::kSampleFerrymanX), float(rbin::kSampleFerrymanY));
  for (const Picture* p : {&map, &area}) {
    EXPECT_GE(around(*p, spawn, near(sampleminimap::kArrowFill, 24)), 0.2) << "the player's marker";
    EXPECT_GE(around(*p, ferryman, near(sampleminimap::kNpcIcon, 24)), 0.5) << "the ferryman's quest mark";
  }
  // Beside the picture (472 pixels square in the 512-wide view), the backdrop and nothing else.
  const layoutmanifest::Rect view = worldmaplayout::ViewOnScreen();
  const int strip = (view.w - view.h) / 2;
  EXPECT_GE(ShareOf(map, view.x + 2, view.y + 2, view.x + strip - 3, view.y + view.h - 3, near(mapgen::kWorldBackdrop, 3)), 0.99);
  EXPECT_GE(ShareOf(map, view.x + view.w - strip + 2, view.y + 2, view.x + view.w - 3, view.y + view.h - 3,
                    near(mapgen::kWorldBackdrop, 3)),
            0.99);
  // Right of the view the form's panel hides the scene: below the filter list, where the side
  // column stands empty, only the panel's centre shows (its faint shimmer within its band).
  {
    const layoutmanifest::Rect form = worldmaplayout::kFormRect;
    const int left = form.x + worldmaplayout::kViewRect.x + worldmaplayout::kViewRect.w + 2;
    const int right = form.x + worldmaplayout::kSideX + worldmaplayout::kSideW - 1;
    for (const Picture* p : {&map, &world})
      EXPECT_GE(ShareOf(*p, left, form.y + 264, right, form.y + form.h - 16, ShowsPanel), 0.99) << "the side column's panel";
  }
  // The world view: the two areas' icons (their gold fill) on the world picture's sea.
  for (const auto* icon : {&mapgen::kSampleWorldAreaIcon, &mapgen::kNeighbourAreaIcon}) {
    const auto [x, y] = ws::AreaIconOnScreen(*icon);
    EXPECT_GE(ShareOf(world, x - 3, y - 3, x + 3, y + 3, near(mapgen::kAreaIconFill, 16)), 0.9) << x << "," << y;
  }
  EXPECT_TRUE(near(mapgen::WorldPictureTexel(20, 20), 6)(world.At(view.x + 20, view.y + 20))) << "the sea";
  EXPECT_LT(around(world, spawn, near(sampleminimap::kArrowFill, 24)), 0.05) << "no map view in the world view";
  // The walk: the clicked pixel's cell, its middle the move's end; the marker stands there.
  const auto [cx, cy] = ws::ScreenOf(ws::kWalkTo[0], ws::kWalkTo[1]);
  const float side = float(mapgen::kMiniMapSide) * ws::Zoom();
  const int px = int((float(int(cx)) - (float(view.x) + (float(view.w) - side) / 2.0f)) / ws::Zoom());
  const int py = int((float(int(cy)) - (float(view.y) + (float(view.h) - side) / 2.0f)) / ws::Zoom());
  const int cellX = px / 2, cellY = (mapgen::kMiniMapSide - py) / 2;
  const std::string moved = "to=" + std::to_string(cellX * 104 + 52) + "," + std::to_string(cellY * 104 + 52) + "\n";
  const size_t click = output.find(": click-at " + std::to_string(int(cx)) + " " + std::to_string(int(cy)));
  ASSERT_NE(click, std::string::npos) << output;
  EXPECT_NE(serverLog.find(moved), std::string::npos) << moved << serverLog;
  EXPECT_NE(output.find("X:" + std::to_string(cellX) + " Y:" + std::to_string(cellY), click), std::string::npos) << output;
  const auto there = ws::ScreenOf(float(cellX * 104 + 52), float(cellY * 104 + 52));
  EXPECT_GE(around(walked, there, near(sampleminimap::kArrowFill, 24)), 0.2) << "the marker where he walked";
  EXPECT_LT(around(walked, spawn, near(sampleminimap::kArrowFill, 24)), 0.05) << "the marker left the spawn point";
}

// The mailbox: on the step word "mail" the sample server's new-mail notice comes and the client
// asks for the list (5262) once its first 10 s in the world are over; 0 opens the sample's mailbox
// panel "MailInbox.fcf" on the skin's panel (its caption's gold on the title strip), which reads the
// mail from "同伴" (5232, answered with the 2251-byte mail and the sample goods attached), and Q
// takes the goods (5242, attachment 1 into any bag place): the bag, opened by B before, shows the
// goods' icon in its place 8, empty until then. E answers the mate with a mail (5222, his id as
// the receiver's, the goods attached, answered 5221) and the scripts log the friends by level; 0
// closes the panel again. M then opens the world map on the player's map, his marker shown.
TEST_F(ClientRunTest, TheMailboxListsReadsAndTakesTheMatesGoodsIntoTheBag) {
  const layoutmanifest::Rect form = mailinboxlayout::kFormRect, title = mailinboxlayout::kTitleRect;
  const auto gold = [](uint32_t c) {
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r >= 0xD8 && g >= 0xB0 && g <= 0xE8 && b >= 0x50 && b <= 0xA8;
  };
  const auto captionShare = [&](const Picture& p) {
    return ShareOf(p, form.x + title.x, form.y + title.y, form.x + title.x + title.w - 1, form.y + title.y + title.h - 1, gold);
  };
  const auto near = [](uint32_t want) {
    return [want](uint32_t p) {
      for (int shift : {16, 8, 0})
        if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 12) return false;
      return true;
    };
  };
  const uint32_t goods = sampleicons::kGoods.colour & 0xFFFFFFu;
  // The bag's 40 open places (5 rows): place 8 is the second row's first.
  const int bagTop = baglayout::kFormY + baglayout::kFormH - (5 * baglayout::kRowHeight + baglayout::kExtraHeight);
  const int placeX = baglayout::kFormX + baglayout::kPageX, placeY = bagTop + baglayout::kPageY + baglayout::kRowHeight;
  const auto placeShare = [&](const Picture& p) {
    return ShareOf(p, placeX + 6, placeY + 6, placeX + baglayout::kSlotSize - 12, placeY + baglayout::kSlotSize - 12, near(goods));
  };
  const std::string listed = U8(u8"[Script] 100 AxUpdateMailList 1 同伴：渡口的物品 read false acce 0");
  const std::string read = U8(u8"[Script] 100 AxUpdateMailList 1 同伴：渡口的物品 read true acce 1");
  const std::string taken = U8(u8"AxUIShowGameInfo 1 附件已领取");
  const std::string worldMap = "[Script] 100 WorldMap shown true marker true X:";
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nkey 66\nwait-window GoodsForm\nwait 12\nkey 48\nwait-window MailInboxForm\n"
                "wait 2\nkey 81\nwait 3\nkey 69\nwait 2\nkey 48\nwait 1\nkey 77\nwait-window WorldMapForm\nwait 1\n" +
                WorldMapSteps();
  const std::string closed = ": wait-gone MessageBox_BN_OK_01\n";
  bool noticed = false, bagSeenEmpty = false;
  size_t scanned = 0;
  fs::path panel, bag;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    if (!noticed && runOutput_->find(closed) != std::string::npos) noticed = true, ServerStep("mail");
    const bool took = runOutput_->find(taken) != std::string::npos;
    for (; scanned < world.size() && bag.empty(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width != 1024) continue;
      if (panel.empty() && captionShare(p) > 0.007 && runOutput_->find("AxInBoxSwitchPanel open") != std::string::npos)
        panel = world[scanned];
      const bool bagOpen = runOutput_->find(": key 66\n") != std::string::npos;
      if (bagOpen && !took && placeShare(p) < 0.1) bagSeenEmpty = true;
      if (took && bagOpen && placeShare(p) >= 0.8) bag = world[scanned];
    }
    const bool closedAgain = runOutput_->find("AxInBoxSwitchPanel closed") != std::string::npos;
    const bool mapShown = runOutput_->find(worldMap) != std::string::npos;
    const bool walked = runOutput_->find(": shot worldmap-walked") != std::string::npos;
    return (!bag.empty() && closedAgain && mapShown && walked) ||
           runOutput_->find("run script: done") != std::string::npos && scanned >= world.size();
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  char requests[3][96];
  std::snprintf(requests[0], sizeof requests[0], "sample_server: mail list 5262 actor=%llx start=0\n",
                (unsigned long long)sampleworld::kRoleId);
  std::snprintf(requests[1], sizeof requests[1], "sample_server: mail read 5232 mail=%llx actor=%llx\n",
                (unsigned long long)samplemail::kMailId, (unsigned long long)sampleworld::kRoleId);
  std::snprintf(requests[2], sizeof requests[2], "sample_server: mail take 5242 mail=%llx money=0 acce=1 bag=0\n",
                (unsigned long long)samplemail::kMailId);
  EXPECT_TRUE(InOrder(log, {"sample_server: a new mail's notice (5301) is sent", requests[0], requests[1],
                            "sample_server: the mail (5231, 2251 bytes of mail) is sent", requests[2]}))
      << log;
  EXPECT_EQ(CountOf(log, "mail take 5242"), 1u) << log;
  // E answers the mate: one mail of 2259 bytes to "同伴" (his id, the mail answered being his)
  // with the taken goods attached.
  char written[128];
  std::snprintf(written, sizeof written, "sample_server: mail write 5222 (2259 bytes) type=1 to=cdacb0e9 receiver=%llx acce=1\n",
                (unsigned long long)sampleworld::kMateId);
  EXPECT_NE(log.find(written), std::string::npos) << log;
  EXPECT_EQ(CountOf(log, "mail write 5222"), 1u) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", U8(u8"AxUIShowGameInfo 1 邮件列表已更新"), listed,
                                 "AxInBoxSwitchPanel open", U8(u8"AxUIShowGameInfo 1 邮件已读取"), read, "MailTake 1", taken,
                                 "MailWrite 1", U8(u8"[Script] 100 FriendsByLevel 1 同伴 1"),
                                 U8(u8"AxUIShowGameInfo 1 邮件已发出"), "AxHideWritePanel",
                                 "AxInBoxSwitchPanel closed", worldMap}))
      << r.output;
  EXPECT_EQ(r.output.find("AxLuaLoadForm MailInbox.fcf 0"), std::string::npos) << r.output;
  ExpectTheWorldMapsRoad(root_ / "shots", r.output, log);
  EXPECT_FALSE(panel.empty()) << "no frame shows the mailbox panel's caption";
  EXPECT_TRUE(bagSeenEmpty) << "the bag's place 8 before the take";
  ASSERT_FALSE(bag.empty()) << "no frame shows the goods in the bag's place 8";
  // GE_KEEP_MAIL_FRAMES=<dir> keeps the panel's and the bag's frames to look at.
  if (const char* keep = std::getenv("GE_KEEP_MAIL_FRAMES")) {
    fs::copy_file(panel, fs::path(keep) / "mail-panel.png", fs::copy_options::overwrite_existing, ec_);
    fs::copy_file(bag, fs::path(keep) / "mail-bag.png", fs::copy_options::overwrite_existing, ec_);
    for (const char* shot : {"worldmap-map", "worldmap-world", "worldmap-area", "worldmap-walked"})
      fs::copy_file(root_ / "shots" / (std::string(shot) + ".png"), fs::path(keep) / (std::string(shot) + ".png"),
                    fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "mail-run.log") << r.output << "\n----\n" << log;
  }
}

// The sample server (--revive) kills the role five seconds into the world with its revive choice:
// the revive form shows over the world on the skin's panel with its countdown, the run script asks
// for the in-place revive and confirms the box, the server logs the request (2101, kind 1) and
// answers the alive broadcast (2099) with a portal region (2032), whose countdown sends 2033 once.
// The worn soul gem (--soul-gem --half-soul) gathers souls at half its capacity: the shikigami
// frame's soul bar, the skin's mana fill, stands half its height from the bottom.
TEST_F(ClientRunTest, TheDeadRoleRevivesInPlaceThroughTheReviveFormAndTheSoulBarStandsHalfFull) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-window SKGMSoulRate\nwait 1\nshot soul\nwait-window AliveSelectForm\nwait 0.5\nshot revive\n"
                "log-windows\nclick Alive_BN_AliveImmediate\nwait-window MessageBox_BN_OK_02\nclick MessageBox_BN_OK_02\n"
                "wait-gone AliveSelectForm\nwait-window TransCountForm\nwait-gone TransCountForm\nwait 1\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", server, "0", "--no-companion --soul-gem --half-soul --revive"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_PACED_CLOCK=100 GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(kRunGuardSeconds);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  char request[128];
  std::snprintf(request, sizeof request, "sample_server: the revive request (2101): role %llx, kind 1\n",
                (unsigned long long)sampleworld::kRoleId);
  const char* transfer = "sample_server: the portal's transfer request (2033): waypoint 1, map 1001, waypoint 2";
  EXPECT_TRUE(InOrder(log, {"sample_server: the soul gem's sync at half soul is sent (2151)",
                            "sample_server: the role's death (2069) and its revive choice (2100) are sent", request,
                            "sample_server: the alive broadcast (2099) and the portal region (2032) are sent", transfer}))
      << log;
  EXPECT_EQ(CountOf(log, "the revive request (2101)"), 1u) << log;
  EXPECT_EQ(CountOf(log, transfer), 1u) << log;
  EXPECT_NE(r.output.find(U8(u8"请选择你的复活方式，复活时间：")), std::string::npos) << r.output;

  // The revive form's panel between its text and its buttons (the world's floating texts may cross
  // its top): there once the role lies dead, not before.
  const worldlayouts::Layout& form = worldlayouts::kAliveSelect;
  const auto panelShare = [&](const Picture& p) {
    return ShareOf(p, form.x + 20, form.y + 44, form.x + form.w - 21, form.y + 56, ShowsPanel);
  };
  const Picture soul = ReadPng(shots / "soul.png"), revive = ReadPng(shots / "revive.png");
  ASSERT_EQ(soul.width, 1024u);
  ASSERT_EQ(revive.width, 1024u);
  EXPECT_LT(panelShare(soul), 0.5) << "no revive form while the role lives";
  EXPECT_GT(panelShare(revive), 0.9) << "the revive form over the world";

  // The soul bar's rows in the middle of its width that show the stretched mana fill: half its
  // height, all at the bottom.
  const worldlayouts::Layout& frame = worldlayouts::kShikigami;
  const worldlayouts::ChildRect& bar = worldlayouts::kShikigamiSoulBar;
  const int left = frame.x + bar.x + 2, right = frame.x + bar.x + bar.w - 2, top = frame.y + bar.y;
  const int want = int(std::lround(bar.h * (rbin::kSampleCompanionSoulCapacity / 2) / double(rbin::kSampleCompanionSoulCapacity)));
  std::string rows;
  for (int y = top; y < top + bar.h; ++y) {
    int filled = 0;
    for (int x = left; x < right; ++x) filled += InImageColumn(sampleframe::kManaBar, soul.At(x, y) & 0xFFFFFFu, 4) ? 1 : 0;
    rows.push_back(filled * 2 > right - left ? '#' : '.');
  }
  const size_t first = rows.find('#');
  ASSERT_NE(first, std::string::npos) << "no fill in the soul bar: " << rows;
  EXPECT_EQ(rows.find('.', first), std::string::npos) << "the fill reaches the bar's bottom: " << rows;
  EXPECT_NEAR(int(rows.size() - first), want, 2) << rows;
  if (const char* keep = std::getenv("GE_KEEP_REVIVE_FRAMES")) {
    fs::copy_file(shots / "soul.png", fs::path(keep) / "soul.png", fs::copy_options::overwrite_existing, ec_);
    fs::copy_file(shots / "revive.png", fs::path(keep) / "revive.png", fs::copy_options::overwrite_existing, ec_);
  }
}

// A second into the world the scripts log the bag's first goods with its quality and count, read
// by client id, and the worn weapon's set bonuses from its bound list; F11 takes the worn weapon off: the move 2057 from equipment place 1 to the bag's
// first free place (25).
TEST_F(ClientRunTest, TheScriptsReadTheBagsFirstGoodsAndStripTheWeapon) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 2\n"
                "key 122\nwait 2\n";
  const fs::path serverLog = root_ / "server.log";
  const auto served = [&] {
    std::ifstream in(serverLog);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>&) {
    return served().find("sample_server: message 2057 bytes") != std::string::npos;
  });
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", U8(u8"SampleBag first 物品1 quality 0 count 7"),
                                 U8(u8"SampleBag suit 墨川 bonuses 1 first needs 2"), "TakeupItem 1",
                                 "SampleBag strip true"}))
      << r.output;
  const std::string log = served();
  EXPECT_TRUE(InOrder(log, {"sample_server: the role's bag is sent", "sample_server: message 2057 bytes 01001900000000\n"}))
      << log;
  EXPECT_EQ(CountOf(log, "message 2057 received"), 1u) << log;
}

// The trade with the mate: on the step word "deal" (once the welcome box is closed) the mate in
// view invites the role (7721); F3 uses the trade bubble and the run script accepts in its box.
// The server opens the trade (7721) with the sample material in the mate's first position and 500
// silver on his side; the run script right-clicks the bag's first goods into the trade, locks and
// confirms, and the server finishes the trade (7721). The partner's first slot shows the
// material's icon on the skin's panel and his money text names 500; the server's log holds the
// trade's requests in order, each with its 41 bytes.
TEST_F(ClientRunTest, TheMateTradesHisMaterialAndSilverForTheBagsFirstGoods) {
  namespace dl = deallayout;
  const auto near = [](uint32_t want) {
    return [want](uint32_t p) {
      for (int shift : {16, 8, 0})
        if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 12) return false;
      return true;
    };
  };
  const auto slotShare = [&](const Picture& p, bool partner, const sampleicons::Icon& icon) {
    const int x = dl::kFormX + dl::SlotX(0), y = dl::kFormY + dl::SlotY(partner, 0);
    return ShareOf(p, x + 14, y + 14, x + 25, y + 25, near(icon.colour & 0xFFFFFFu));
  };
  // The form's panel between the two halves, right of the grids.
  const auto panelShare = [&](const Picture& p) {
    return ShareOf(p, dl::kFormX + dl::kGridW + 30, dl::kFormY + 200, dl::kFormX + dl::kFormW - 12, dl::kFormY + 230,
                   ShowsPanel);
  };
  const auto shows = [&](const Picture& p) {
    return p.width == 1024 && p.height == 768 && panelShare(p) > 0.9 && slotShare(p, true, sampleicons::kMaterial) > 0.8 &&
           slotShare(p, false, sampleicons::kGoods) > 0.8;
  };
  // Both sides locked (the mate's lock answers the role's): each side's cover dims its icon.
  const auto dimmedShare = [&](const Picture& p, bool partner, const sampleicons::Icon& icon) {
    const int x = dl::kFormX + dl::SlotX(0), y = dl::kFormY + dl::SlotY(partner, 0);
    return ShareOf(p, x + 14, y + 14, x + 25, y + 25, near(sampleframe::Over(sampleframe::kCoverVeil, icon.colour & 0xFFFFFFu)));
  };
  const auto dimmed = [&](const Picture& p) {
    return p.width == 1024 && p.height == 768 && panelShare(p) > 0.9 && dimmedShare(p, true, sampleicons::kMaterial) > 0.8 &&
           dimmedShare(p, false, sampleicons::kGoods) > 0.8;
  };
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nkey 66\nwait-window GoodsForm\nwait 4\nkey 114\n"
                "wait-window MessageBox_BN_OK_02\nclick MessageBox_BN_OK_02\nwait-window DealForm\nwait 1\n"
                "right-click Bag1\nwait 1\nclick OwnSideLock\nwait 1\nlog-windows\nwait 1\nclick OwnSideCheckDeal\n"
                "wait-gone DealForm\nwait 1\n";
  const std::string closed = ": wait-gone MessageBox_BN_OK_01\n";
  bool said = false;
  size_t scanned = 0;
  fs::path shown, locked;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    if (!said && runOutput_->find(closed) != std::string::npos) said = true, ServerStep(sampletrade::kStepWord);
    for (; scanned < world.size() && (shown.empty() || locked.empty()); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (shown.empty() && shows(p)) shown = world[scanned];
      if (!shown.empty() && locked.empty() && dimmed(p)) locked = world[scanned];
    }
    return runOutput_->find("run script: done") != std::string::npos &&
           ((!shown.empty() && !locked.empty()) || scanned >= world.size());
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto request = [](const std::string& bytes) {
    return "sample_server: trade request 7702 bytes " + bytes + std::string(82 - bytes.size(), '0') + "\n";
  };
  // Accept, the bag's place 20 into position 0, lock, and the commit with the serial of the put (3).
  EXPECT_TRUE(InOrder(log, {"sample_server: the mate invites the role to trade (7721)", request("02"),
                            "sample_server: the trade opens with the mate's material and 500 silver (7721)",
                            request("03" "1400" "0000"), request("06"), request("08" "03000000"),
                            "sample_server: the trade is finished (7721) at serial 3"}))
      << log;
  EXPECT_EQ(CountOf(log, "trade request 7702"), 4u) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxAddBubble Deal", "SampleDeal bubble used", ": log-windows\n",
                                 U8(u8"OppositeSideLock \"已锁定\""), "OppositeSideSetMoneyNum \"", U8(u8"交易完成！")}))
      << r.output;
  const size_t money = r.output.find("OppositeSideSetMoneyNum \"");
  ASSERT_NE(money, std::string::npos);
  EXPECT_NE(r.output.substr(money, r.output.find('\n', money) - money).find("500"), std::string::npos) << r.output;
  if (const char* keep = std::getenv("GE_KEEP_DEAL_FRAME"); keep && !shown.empty()) {
    fs::copy_file(shown, keep, fs::copy_options::overwrite_existing, ec_);
    if (!locked.empty()) fs::copy_file(locked, std::string(keep) + ".locked.png", fs::copy_options::overwrite_existing, ec_);
  }
  EXPECT_FALSE(shown.empty()) << "no frame shows the trade with the mate's material and the role's goods";
  EXPECT_FALSE(locked.empty()) << "no later frame shows both sides' items dimmed by their covers";
}

// Entering the world the sample scripts ask for the tower board's first page (14500, 12 bytes) and
// the role's own place on it (14525, 268 bytes); the sample server answers 20 rows and rank 3 of
// 20, and the scripts log the rows and the place. With --team the role is signed up for the arena
// and a fight round follows: the scripts log the sign-up and the won result.
TEST_F(ClientRunTest, TheTowerBoardAndTheOwnPlaceComeFromTheServerAndTheArenaReportsItsFight) {
  const std::string result = U8(u8"[Script] 100 ArenaResultUpdated 1 墨客 4200 对手 2600 score 15 reward true");
  std::vector<fs::path> frames;
  const RunResult r = RunIntoTheWorld(2, frames, nullptr, [&](const std::vector<fs::path>& world) {
    return runOutput_->find(result) != std::string::npos || world.size() >= 1500;
  }, nullptr, 10, "", "--team --no-companion");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: rank page request (14500) bytes 00000000000000000e000000\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("sample_server: rank key request (14525) bytes 00000000" "2301000000000100" + std::string(512, '0') +
                     "\n"),
            std::string::npos)
      << log;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 RankList: the tower board's first page and the own place are asked for",
                                 "[Script] 100 FireEvent RankListDataChanged",
                                 U8(u8"[Script] 100 RankListRow 1 玩家1 level 59 floor 39"),
                                 U8(u8"[Script] 100 RankListRow 3 墨客 level 57 floor 37"),
                                 U8(u8"[Script] 100 RankListRow 20 玩家20 level 40 floor 20")}))
      << r.output;
  EXPECT_EQ(r.output.find("RankListRow 21 "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("[Script] 100 RankListSelfInfo 3 of 20\n"), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 FireEvent ArenaSignStateChanged", "[Script] 100 ArenaSignStateChanged 2 wait ",
                                 "[Script] 100 FireEvent SceneEvent", "[Script] 100 FireEvent ArenaResultUpdated", result}))
      << r.output;
  // The wait is the minute the server gave, less what passed on the way.
  const std::string waitText = "ArenaSignStateChanged 2 wait ";
  const size_t at = r.output.find(waitText);
  ASSERT_NE(at, std::string::npos);
  const int wait = std::atoi(r.output.c_str() + at + waitText.size());
  EXPECT_GE(wait, 55);
  EXPECT_LE(wait, 60);
}

// F2 in the world: the sample scripts ask for the arena's eighth-level board (14500, board 13), log
// the names of its first page (the sample server's 14 rows, the role fifth), then ask for the
// role's own place on it and log it, and claim the first reward of the sample's online activity
// (table 231: 600 s online, index 0) with 2241.
TEST_F(ClientRunTest, TheArenaBoardsFirstPageAndTheOwnPlaceAreReadAndTheFirstOnlineRewardClaimed) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nwait 1\nkey 113\nwait 1\n";
  const std::string claimed = "[Script] 100 AxRequestActivityReward 0";
  std::vector<fs::path> frames;
  const RunResult r = RunIntoTheWorld(2, frames, nullptr, [&](const std::vector<fs::path>& world) {
    return (runOutput_->find(claimed) != std::string::npos &&
            runOutput_->find("run script: done") != std::string::npos) ||
           world.size() >= 1500;
  }, nullptr, 10, "", "--no-companion");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(InOrder(log, {"sample_server: rank page request (14500) bytes 0d00000000000000" "0e000000\n",
                            "sample_server: the arena board's page (14501: 14 rows) answers it",
                            "sample_server: the own place (14506: 5 of 14) answers it",
                            "sample_server: online reward request (2241) bytes 00000000\n"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 ArenaBoard: the eighth-level board's first page is asked for",
                                 U8(u8"[Script] 100 ArenaBoard page 1: 武者1 武者2 武者3 武者4 墨客 武者6 武者7 武者8 "
                                    u8"武者9 武者10 武者11 武者12 武者13 武者14\n"),
                                 "[Script] 100 ArenaBoard own place 5 of 14\n",
                                 "[Script] 100 OnlineActivity 1 levels 1-150 from 2026-01-01 00:00:00: reward 0 after 600 s\n",
                                 claimed}))
      << r.output;
}

// The family invitation: four seconds into the world the sample server's "墨客" invites the role
// into "墨客盟" (9567); the bubble shows on the sample's bubble bar (the skin's common button); the
// run script clicks it, the family panel's script accepts (SendInviteRsp) and the server logs 9631
// with is_agree 1 and the two ids. The bubble stands on the bar before the click and is gone after.
TEST_F(ClientRunTest, TheFamilyInvitationsBubbleIsClickedAndAccepted) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--no-companion --family-invite",
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\n"
                                            "wait-gone MessageBox_BN_OK_01\nwait-window FamilyBubble\nwait 1\n"
                                            "shot family-bubble\nclick FamilyBubble\nwait-gone FamilyBubble\nwait 1\n"
                                            "shot family-gone\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find(" waited over 60 s"), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(log, {"sample_server: a family invitation (9567) is sent",
                            "sample_server: family invitation answer 9631 is_agree=1 invitor=7a10 family=5d01"}))
      << log;
  EXPECT_EQ(CountOf(log, "family invitation answer 9631"), 1u) << "one click, one answer";
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 AxAddBubble Family 血盟"), U8(u8"[Script] 100 FamilyBubble shown 0 血盟"),
                                 "[Script] 100 FamilyBubble used 0", U8(u8"[Script] 100 ShowInviteFamilyPanel 墨客"),
                                 "[Script] 100 ZQFamilySystem_SendInviteRsp false", "[Script] 100 FamilyBubble hidden 0",
                                 "[Script] 100 OpenFamilyBtnFlash false"}))
      << r.output;
  // The bubble at its place on the bar, the skin's "ButtonNormal" texel for texel inside its
  // outline; after the click that place shows something else.
  const Picture shown = ReadPng(shots / "family-bubble.png"), gone = ReadPng(shots / "family-gone.png");
  ASSERT_TRUE(shown.width == 1024 && gone.width == 1024) << "the shots before and after the click";
  const sampleframe::Image& b = sampleframe::kButtonNormal;
  const int bx = samplefamilybubblelayout::kFormRect.x + samplefamilybubblelayout::kBubbleRect.x;
  const int by = samplefamilybubblelayout::kFormRect.y + samplefamilybubblelayout::kBubbleRect.y;
  int before = 0, after = 0, probed = 0;
  for (int y = 2; y < b.h - 2; ++y)
    for (int x = 4; x < b.w - 4; ++x, ++probed) {
      const uint32_t want = sampleframe::ImageTexel(b, x, y) & 0xFFFFFFu;
      before += NearColour(shown.At(bx + x, by + y), want, 6);
      after += NearColour(gone.At(bx + x, by + y), want, 6);
    }
  EXPECT_EQ(before, probed) << "the bubble on the bar";
  EXPECT_LT(after, probed / 4) << "the bubble is gone";
}

// 2 in the world takes the scripts into the sample's plain instance (map 1102): the entry
// information asked for (2186) and answered (2187), the scripts enter (2113), the server switches the
// logic map there (2157) and gives its ten minutes (2122). Panel 35 shows "00:10:00" and counts
// down: three seconds of the client's clock later the listing reads a few seconds less, and a frame
// through the OpenGL backend shows the panel's form in the skin's tooltip frame. The ferryman's
// dialogue opened before, 3 takes his way out (function 9, kind 17): panel 35 asks "确认离开吗？";
// No sends nothing, and the second time Yes sends the leave request (2121) once.
TEST_F(ClientRunTest, ThePlainInstancesPanelCountsItsTenMinutesDown) {
  pid_t pid = -1;
  const std::string options = "--no-companion " + HeldSteps();
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", options.c_str(),
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\n"
                                            "wait 1\nkey 78\nwait-window NpcListView\nwait 1\nclick NpcListView\n"
                                            "wait 0.5\nclick AutoMove\nwait-window NPCDialogListView\nwait 1\n"
                                            "key 50\nwait-window InstanceInfoForm\nlog-windows\nwait 3\n"
                                            "log-windows\nshot instance\nkey 51\nwait-window MessageBox_BN_Cancel_02\nwait 0.5\n"
                                            "click MessageBox_BN_Cancel_02\nwait 1\nkey 51\nwait-window MessageBox_BN_OK_02\n"
                                            "wait 0.5\nclick MessageBox_BN_OK_02\nwait 1\n"
                                            "wait-window InstanceQSZInfoForm\nwait 1\nlog-windows\nshot qsz\n"
                                            "wait 3\nlog-windows\nshot qsz-combo\n"));
  const fs::path shots = root_ / "shots";
  // The paced clock: the run script's wait and the panel's count-down go by the same frames, however
  // slowly a loaded machine draws them.
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  bool qszAsked = false, comboAsked = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (!qszAsked && out.find(": click MessageBox_BN_OK_02") != std::string::npos) {
      ServerStep("qsz");
      qszAsked = true;
    }
    if (!comboAsked && out.find(": shot qsz") != std::string::npos) {
      ServerStep("qsz-combo");
      comboAsked = true;
    }
    return out.find("drawing backend unavailable") != std::string::npos || out.find("run script: done") != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(log, {"sample_server: the instance 1102's entry information is asked for and answered (2187)",
                            "sample_server: the role enters the plain instance by script: 2157 and its ten minutes (2122)"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 AxSendInstanceEnterInfoReq 1102", "[Script] 100 EnterInstanceInfoRsp 1102",
                                 "[Instance] 100 panel 35 shown"}))
      << r.output;
  // The timer at the two listings: ten minutes at first (a second or two may have gone), then
  // about three of the client's seconds less.
  const std::string timer = "InstanceInfo_Timer \"";
  const auto secondsAt = [&](size_t from) {
    const size_t at = r.output.find(timer, from);
    int h = -1, m = -1, s = -1;
    if (at == std::string::npos || std::sscanf(r.output.c_str() + at + timer.size(), "%d:%d:%d", &h, &m, &s) != 3) return -1;
    return h * 3600 + m * 60 + s;
  };
  const size_t first = r.output.find(": log-windows\n"), second = r.output.find(": log-windows\n", first + 1);
  ASSERT_NE(second, std::string::npos) << r.output;
  const int before = secondsAt(first), after = secondsAt(second);
  EXPECT_GE(before, 598) << r.output;
  EXPECT_LE(before, 600);
  EXPECT_GE(before - after, 2) << r.output;
  EXPECT_LE(before - after, 5) << r.output;
  // The form in the tooltip frame of the sample skin, clear of its texts and buttons.
  ASSERT_TRUE(fs::exists(shots / "instance.png")) << r.output;
  const Picture shot = ReadPng(shots / "instance.png");
  ASSERT_EQ(shot.width, 1024u);
  const worldlayouts::Layout& form = worldlayouts::kInstanceInfo;
  EXPECT_GE(ShareOf(shot, form.x + 4, form.y + 36, form.x + 150, form.y + 52, ShowsTooltipFrame), 0.8)
      << shots / "instance.png";
  EXPECT_LT(ShareOf(shot, form.x + 4, form.y + form.h + 8, form.x + 150, form.y + form.h + 24, ShowsTooltipFrame), 0.5)
      << "the scene below the form";
  // The ferryman's way out (3) asks first: No sends nothing, Yes sends the leave request once.
  const auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(r.output, "[Script] 100 AxFireNPCEntryFunc 9"), 2u) << r.output;
  EXPECT_EQ(count(log, "sample_server: leave instance by npc 2121 function 9"), 1u) << log;
  // On the server's word "qsz" the role goes on to the QSZ instance (1103, kind 7): panel 35 goes,
  // the QSZ panel (36) shows its ten minutes, no combo yet and the counter's 3 of 8 as "37%", on the
  // tooltip frame where 35 stood.
  EXPECT_NE(log.find("sample_server: the role enters the QSZ instance"), std::string::npos) << log;
  const size_t qszAt = r.output.find(": log-windows\n", r.output.find(": click MessageBox_BN_OK_02"));
  ASSERT_NE(qszAt, std::string::npos) << r.output;
  const std::string qsz = r.output.substr(qszAt, r.output.find("run script: line ", qszAt) - qszAt);
  EXPECT_TRUE(InOrder(qsz, {"InstanceQSZInfoForm \"", "InstanceQSZInfo_Timer \"00:", U8(u8"InstancePoint_Point \"0 连击\""),
                            "InstanceQSZInfo_Progress \"37%\""}))
      << qsz;
  EXPECT_EQ(qsz.find(" InstanceInfoForm \""), std::string::npos) << qsz;
  const size_t qszTimer = qsz.find("InstanceQSZInfo_Timer \"00:");
  if (qszTimer != std::string::npos) {
    int m = -1;
    EXPECT_EQ(std::sscanf(qsz.c_str() + qszTimer + 26, "%d", &m), 1) << qsz;
    EXPECT_TRUE(m == 9 || m == 10) << qsz.substr(qszTimer, 40);
  }
  // On the word "qsz-combo" the instance counts 12 combos (5051): the panel's counter shows them.
  EXPECT_NE(log.find("sample_server: the QSZ instance counts 12 combos"), std::string::npos) << log;
  const size_t comboAt = r.output.find(": log-windows\n", r.output.find(": shot qsz"));
  ASSERT_NE(comboAt, std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output.substr(comboAt), {"InstanceQSZInfo_Timer \"00:09:", U8(u8"InstancePoint_Point \"12 连击\"")}))
      << r.output.substr(comboAt);
  ASSERT_TRUE(fs::exists(shots / "qsz.png")) << r.output;
  // GE_KEEP_INSTANCE_FRAMES=<folder> keeps the two frames to look at.
  if (const char* keep = std::getenv("GE_KEEP_INSTANCE_FRAMES"))
    for (const char* name : {"instance.png", "qsz.png", "qsz-combo.png"})
      fs::copy_file(shots / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
  const Picture qszShot = ReadPng(shots / "qsz.png");
  const worldlayouts::Layout& qszForm = worldlayouts::kQszInfo;
  EXPECT_GE(ShareOf(qszShot, qszForm.x + 130, qszForm.y + 36, qszForm.x + 190, qszForm.y + 76, ShowsTooltipFrame), 0.8)
      << shots / "qsz.png";
}

namespace {

// The pixels of the sample mount's model in a rectangle of a frame: its clothes' colour, lit
// between a canvas's ambient share and full light (each channel that share of the clothes' own).
int MountModelPixels(const Picture& shot, int left, int top, int w, int h) {
  const auto clothes = [](uint32_t p) {
    const float share = float(p & 0xFF) / (kSampleMountClothes[2] * 255.0f);
    if (share < 0.25f || share > 1.05f) return false;
    for (int c = 0; c < 3; ++c)
      if (std::abs(float(p >> (16 - 8 * c) & 0xFF) - kSampleMountClothes[c] * 255.0f * share) > 14.0f) return false;
    return true;
  };
  int n = 0;
  for (int y = top; y < top + h; ++y)
    for (int x = left; x < left + w; ++x) n += clothes(shot.At(x, y)) ? 1 : 0;
  return n;
}

}  // namespace

// The sample role's mount (--mount): C opens the sheet, its mount tab shows the deployed mount in
// slot 156 at refine level 2 of 4 (the stars 04..07 empty, 04 and 05 filled); "power up" opens
// the refine panel with the mount's values and stars, B the bag, the two stones go in by right click and the
// refine goes out (14621, type 141, 24 bytes: the mount's slot, the main stone's, one accessory);
// the server's success (14622) opens the result box with speed 150 to 160. Both model views show
// the mount's violet model.
TEST_F(ClientRunTest, TheSampleMountIsRefinedWithTwoStonesAndTheResultShowsBeforeAndAfter) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer(
      "2", pid, "0", "--no-companion --mount",
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\nkey 67\nwait-window PlayerMainForm\n"
      "wait 1\nclick HorseView\nwait 1.5\nshot mount-page\nclick HorsePowerupButton\nwait-window HorsePowerupForm\n"
      "wait 1\nkey 66\nwait-window GoodsForm\nwait 1\nright-click Bag7\nwait 0.5\nright-click Bag8\nwait 0.5\n"
      "wait 2\nshot mount-stones\nclick MountPowerupPowerButton\nwait-window MountPowerupSuccessBox\nwait 1\nlog-windows\n"
      "shot mount-refined\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  const RunResult r = RunUntil([&](const std::string& out) { return out.find("run script: done") != std::string::npos; });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // GE_KEEP_MOUNT_FRAMES=<folder> keeps the frames and the logs to look at.
  if (const char* keep = std::getenv("GE_KEEP_MOUNT_FRAMES")) {
    for (const char* name : {"mount-page.png", "mount-stones.png", "mount-refined.png"})
      fs::copy_file(shots / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "server.log") << log;
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  // Type 141, the mount's slot 156, the main stone's bag slot 26, one accessory at 27.
  EXPECT_TRUE(InOrder(log, {"sample_server: mount request 24 bytes 8d0000009c0000001a00000001000000" "1b000000" "00000000\n",
                            "sample_server: the refine is answered (14622) as a success\n"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"MountPowerupSucessStartText1 \"150\"", "MountPowerupSucessEndText1 \"160\""})) << r.output;
  const auto near = [](uint32_t want) {
    return [want](uint32_t p) {
      for (int shift : {16, 8, 0})
        if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 12) return false;
      return true;
    };
  };
  // The page's fourth star filled, its eighth not there (maximum 4: 04..07).
  const Picture page = ReadPng(shots / "mount-page.png");
  ASSERT_EQ(page.width, 1024);
  const int starY = playerlayout::kFormY + playerlayout::kPageY + playerlayout::kStarY;
  const auto starX = [](int i) { return playerlayout::kFormX + playerlayout::kStarX + i * playerlayout::kStarStep; };
  const uint32_t gold = sampleframe::kStarGold & 0xFFFFFFu;
  EXPECT_GE(ShareOf(page, starX(4) + 4, starY + 4, starX(4) + 7, starY + 7, near(gold)), 0.8) << "Mount_Star04 filled";
  EXPECT_LT(ShareOf(page, starX(8) + 4, starY + 4, starX(8) + 7, starY + 7, near(gold)), 0.2) << "no eighth star";
  // The refine panel draws the same stars (its fourth filled, its sixth empty).
  const Picture refined = ReadPng(shots / "mount-stones.png");
  ASSERT_EQ(refined.width, 1024);
  const int refineY = horsepoweruplayout::kFormY + horsepoweruplayout::kStarY;
  const auto refineX = [](int i) { return horsepoweruplayout::kFormX + horsepoweruplayout::kStarX + i * horsepoweruplayout::kStarStep; };
  EXPECT_GE(ShareOf(refined, refineX(4) + 4, refineY + 4, refineX(4) + 7, refineY + 7, near(gold)), 0.8) << "MountPower_Star04";
  EXPECT_LT(ShareOf(refined, refineX(6) + 4, refineY + 4, refineX(6) + 7, refineY + 7, near(gold)), 0.2) << "MountPower_Star06 empty";
  // The mount's model in both views.
  const auto modelPixels = MountModelPixels;
  EXPECT_GE(modelPixels(page, playerlayout::kFormX + playerlayout::kAvatarX, playerlayout::kFormY + playerlayout::kPageY + 10,
                        200, 200),
            200)
      << "the mount's model in HorseAvatar";
  EXPECT_GE(modelPixels(refined, horsepoweruplayout::kFormX + horsepoweruplayout::kAvatarX,
                        horsepoweruplayout::kFormY + horsepoweruplayout::kAvatarY, horsepoweruplayout::kAvatarW,
                        horsepoweruplayout::kAvatarH),
            200)
      << "the mount's model in MountPowerupAvatar";
}

// The ferryman's dialogue open, F10 takes his double-experience row (function 7, the generic
// request) and the sample server answers 2147 with 3600 s: panel 64 shows its template filled with
// the role's name, 1 hour and 0 minutes. Then Ctrl+Tab slides the script console in: "wh" and Tab
// complete to "where" ("OnTabMessage"), Ctrl+Enter hands it to "OnChatMessage", whose answer is the
// console's last line; the console's form stands on the skin's panel at the top of the screen.
TEST_F(ClientRunTest, TheConsoleAnswersATypedLineAndTheDoubleExperienceQueryShowsTheStoredHour) {
  namespace cl = scriptconsolelayout;
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer(
      "2", pid, "0", "--no-companion",
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\nkey 78\nwait-window NpcListView\n"
      "wait 1\nclick NpcListView\nwait 0.5\nclick AutoMove\nwait-window NPCDialogListView\nwait 1\nkey 121\n"
      "wait-window QueryDoubleExpForm\nwait 1\nlog-windows\nclick btnQueryDoubleExp\nwait-gone QueryDoubleExpForm\nwait 0.5\n"
      "ctrl-key 9\nwait-window ScriptDebugForm\nwait 1\ntype wh\nkey 9\nwait 0.5\nctrl-key 13\nwait 1\n"
      "shot console-open\nlog-windows\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the double-experience query (5402) is answered (2147) with 3600 s"),
            std::string::npos)
      << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxFireNPCEntryFunc 7", "[Script] 100 OnTabMessage wh",
                                 "[Script] 100 OnChatMessage where", ": log-windows\n"}))
      << r.output;
  // The first log shows the query's form, the last the console.
  const size_t first = r.output.find(": log-windows\n"), last = r.output.rfind(": log-windows\n");
  ASSERT_TRUE(first != std::string::npos && last != first);
  const std::string query = r.output.substr(first, last - first), console = r.output.substr(last);
  EXPECT_NE(query.find(U8(u8"QueryDoubleExpRichText \"墨客，你存储的双倍经验时间还有1小时0分钟。\"")), std::string::npos)
      << query;
  EXPECT_NE(console.find(U8(u8"ScriptDebugOutput \"> where<br>墨川渡口<br>\"")), std::string::npos) << console;
  EXPECT_NE(console.find("ScriptDebugInput \"\""), std::string::npos) << console;
  // GE_KEEP_CONSOLE_FRAME=<file> keeps the frame with the console slid in.
  if (const char* keep = std::getenv("GE_KEEP_CONSOLE_FRAME"))
    fs::copy_file(shots / "console-open.png", keep, fs::copy_options::overwrite_existing, ec_);
  // Slid in: the form's panel across the top, right of the lines.
  const Picture shot = ReadPng(shots / "console-open.png");
  ASSERT_EQ(shot.width, 1024);
  EXPECT_GT(ShareOf(shot, 400, cl::kOutputRect.y + 20, 800, cl::kOutputRect.y + cl::kOutputRect.h - 10, ShowsPanel), 0.95);
}

// With the sample server's "--totem" the sample family's first totem stands 300 units to the
// spawn point's +x on the sample map (between the role and the world camera): once the family's data arrives (with the ferryman's full
// record) its ring of 51 markers ("Light_Field_rune_001.nif", flat kTotemRuneLift over the
// ground, opaque emissive indigo) lies every 7 degrees round it at table 59's range for the
// family's level (0), seen from the role standing at the spawn point; the indigo shows nowhere
// else. The ferryman, its totem NPC (16031), is announced to the scripts.
TEST_F(ClientRunTest, TheFamilysTotemStandsInARingOfMarkersOnTheGround) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 4\nshot totem\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server, "0", "--totem"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(180);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("FireEvent FamilyTotemAddEvent"), std::string::npos) << r.output;
  const Picture shot = ReadPng(shots / "totem.png");
  ASSERT_EQ(shot.width, 1024u);
  const auto indigo = [](uint32_t p) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(p >> (16 - 8 * c) & 0xFF) - int(std::lround(kTotemRuneColour[c] * 255.0f))) > 12) return false;
    return true;
  };
  const float tx = mapgen::kSampleSpawn[0] + 300.0f, ty = mapgen::kSampleSpawn[1];
  const float radius = float(rbin::kSampleTotemRange);
  std::vector<ScreenPoint> ring;
  for (int i = 0; i < 51; ++i) {
    const float angle = float(7 * i) * 3.14159265f / 180.0f;
    const float x = tx + radius * std::cos(angle), y = ty + radius * std::sin(angle);
    ring.push_back(ProjectFromSpawn(x, y, mapgen::SampleWorldHeight(x, y) + kTotemRuneLift));
  }
  // Each marker's colour within 2 pixels of its computed point.
  int missing = 0;
  std::string where;
  for (size_t i = 0; i < ring.size(); ++i) {
    bool seen = false;
    for (int dy = -2; dy <= 2 && !seen; ++dy)
      for (int dx = -2; dx <= 2 && !seen; ++dx) {
        const int x = ring[i].x + dx, y = ring[i].y + dy;
        seen = x >= 0 && y >= 0 && x < 1024 && y < 768 && indigo(shot.At(x, y));
      }
    if (!seen) ++missing, where += " " + std::to_string(i) + "@" + std::to_string(ring[i].x) + "," + std::to_string(ring[i].y);
  }
  EXPECT_EQ(missing, 0) << "markers not seen:" << where;
  // The indigo lies only on the ring: every indigo pixel is near one of its points (a marker is
  // about as wide as the points are apart).
  int outside = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      if (!indigo(shot.At(x, y))) continue;
      int nearest = 1 << 30;
      for (const ScreenPoint& p : ring) nearest = std::min(nearest, (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y));
      outside += nearest > 14 * 14 ? 1 : 0;
    }
  EXPECT_LE(outside, 0) << "indigo away from the ring";
}

// The ferryman's stable (--mount): his dialogue open, 8 takes his stable row (function 41, kind
// 55) and the stable opens (7982 open, 7981, the content asked and answered with 7991: eight
// places, "1/2"). The sheet's mount page: a right click on the mount puts it into the stable's
// first place (7982 put from 156 to 0, 9 bytes), the server answers with it there; a click selects
// it (its details and refine stars 2 of 4); a right click takes it back (7982 take from 0 to 156).
TEST_F(ClientRunTest, TheFerrymansStableKeepsTheMountAndGivesItBack) {
  pid_t pid = -1;
  // The breeding's end waits for its step word (and the mate stays in the team meanwhile).
  const std::string options = "--no-companion --mount " + HeldSteps();
  namespace hs = horsestablelayouts;
  // The breeding opens over the sheet: a click on the sheet's bottom below it raises the sheet, one
  // on the breeding right of the sheet raises the breeding again.
  const std::string raiseSheet = std::to_string(playerlayout::kFormX + playerlayout::kFormW / 2) + " " +
                                 std::to_string((hs::kBreedY + hs::kBreedH + playerlayout::kFormY + playerlayout::kFormH) / 2);
  const std::string raiseBreed = std::to_string((playerlayout::kFormX + playerlayout::kFormW + hs::kBreedX + hs::kBreedW) / 2) +
                                 " " + std::to_string(hs::kBreedY + hs::kBreedH - 15);
  const std::string steps =
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\nkey 78\nwait-window NpcListView\n"
      "wait 1\nclick NpcListView\nwait 0.5\nclick AutoMove\nwait-window NPCDialogListView\nwait 1\nkey 56\n"
      "wait-window HorseDepotForm\nwait 1\nkey 67\nwait-window PlayerMainForm\nwait 1\nclick HorseView\nwait 1\n"
      "right-click Horse1\nwait 2\nclick HorseDepot1\nwait 1.5\nlog-windows\nshot stable\nright-click HorseDepot1\n"
      "wait 2\nwait-window HorseBreedForm\nwait 1\nclick-at " + raiseSheet + "\nwait 1\nright-click Horse1\nwait 2\nclick-at " +
      raiseBreed + "\nwait 1\nlog-windows\nshot breed\n"
      "key 66\nwait-window GoodsForm\nwait 1\ndrag Bag7 MountBreedStone1\nwait 2\nlog-windows\nclick MountBreedOkButton1\nwait 2\n"
      "log-windows\nshot breed-confirmed\nwait-gone HorseBreedForm\nwait-notice 繁殖成功，幼崽2小时后出生，30分钟后可再次繁殖\nwait 1\n"
      "shot breed-end\n";
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", options.c_str(), steps.c_str()));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  bool endAsked = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (!endAsked && out.find(": shot breed-confirmed") != std::string::npos) {
      ServerStep("breed-end");
      endAsked = true;
    }
    return out.find("run script: done") != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // GE_KEEP_STABLE_FRAMES=<folder> keeps the frame and the logs to look at.
  if (const char* keep = std::getenv("GE_KEEP_STABLE_FRAMES")) {
    fs::copy_file(shots / "stable.png", fs::path(keep) / "stable.png", fs::copy_options::overwrite_existing, ec_);
    for (const char* shot : {"breed.png", "breed-confirmed.png", "breed-end.png"})
      fs::copy_file(shots / shot, fs::path(keep) / shot, fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "server.log") << log;
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  // 9 bytes: the action, the source and target places, four unused bytes.
  EXPECT_TRUE(InOrder(log, {"sample_server: mount warehouse request 9 bytes 03",
                            "sample_server: mount warehouse request 9 bytes 000000000000000000\n",
                            "sample_server: mount warehouse request 9 bytes 019c00000000000000\n",
                            "sample_server: the mount is stabled (7991: stable slot 1)",
                            "sample_server: mount warehouse request 9 bytes 0200009c0000000000\n",
                            "sample_server: the mount is taken back (7991)",
                            "sample_server: the mount is put in (14622) and the mate puts his and confirms (14632)",
                            // Type 81: the stone's slot (the item bag's seventh place, 26) and the count.
                            "sample_server: mount request 24 bytes 510000001a00000002000000",
                            "sample_server: 2 stones are put in (14622) and the mate puts one (14632)",
                            "sample_server: mount request 24 bytes 65000000", "sample_server: the commit is answered (14622)",
                            "sample_server: the breeding succeeds (14632)"}))
      << log;
  // The server ended the breeding: hiding the form sends no quit (type 121).
  EXPECT_EQ(log.find("sample_server: mount request 24 bytes 79"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxFireNPCEntryFunc 41",
                                 "HorseDepotBreedProgressText \"1/5\"", U8(u8"HorseDepotNameText \"踏雪\""),
                                 U8(u8"HorseDepotLevelText \"3级\""), U8(u8"HorseDepotSpeciesText \"骏马\""),
                                 "HorseDepotPageText \"1/2\""}))
      << r.output;
  // The mate's breeding (14632 type 3) opens the form; the mount put in, his mount and his
  // confirmation (14632 types 4 and 7) show beside hers.
  EXPECT_TRUE(InOrder(r.output, {"HorseBreedForm shown at", U8(u8"MountBreedName1 \"踏雪\""),
                                 U8(u8"MountBreedName2 \"乌云\""), U8(u8"MountBreedOkButton2 \"已确认\"")}))
      << r.output;
  // Her two stones of 30 in 100 (1 - 0.7^2), his one; her commit turns her button to the cancel;
  // the success's notice names the breeding's two hours and the half hour's wait.
  EXPECT_TRUE(InOrder(r.output, {": drag Bag7 MountBreedStone1", "[Script] 100 ShowSplitter AxHorseBreedPutStuff 2",
                                 U8(u8"MountBreedBaby1 \"可得幼崽：骏马\""), U8(u8"MountBreedRatio1 \"成功率：51%\""),
                                 U8(u8"MountBreedRatio2 \"成功率：30%\""), ": click MountBreedOkButton1",
                                 U8(u8"MountBreedOkButton1 \"取消\""), ": shot breed-confirmed", ": wait-gone HorseBreedForm",
                                 U8(u8"繁殖成功，幼崽2小时后出生，30分钟后可再次繁殖")}))
      << r.output;
  // Panels open together stand side by side: the stable beside the sheet, the bag beside the
  // sheet and the breeding (their rectangles as the windows' logs give them, stable shot first).
  const auto loggedRect = [&](const char* form, size_t from) {
    FormRect f;
    const size_t at = r.output.find(std::string("run script:   ") + form + " \"\" [", from);
    if (at == std::string::npos || std::sscanf(r.output.c_str() + r.output.find('[', at), "[%d %d %d %d]", &f.x, &f.y, &f.w, &f.h) != 4)
      ADD_FAILURE() << form << " not logged after " << from;
    return f;
  };
  const auto apart = [](const FormRect& a, const FormRect& b) {
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
  };
  const size_t stableLog = r.output.find(": log-windows\n", r.output.find(": click HorseDepot1\n"));
  const size_t bagLog = r.output.find(": log-windows\n", r.output.find(": drag Bag7 MountBreedStone1"));
  ASSERT_NE(stableLog, std::string::npos);
  ASSERT_NE(bagLog, std::string::npos);
  const FormRect depot = loggedRect(hs::kDepotForm, stableLog), sheet = loggedRect(playerlayout::kForm, stableLog);
  EXPECT_TRUE(apart(depot, sheet)) << "the stable " << depot << "over the sheet " << sheet;
  const FormRect bag = loggedRect("GoodsForm", bagLog), breedForm = loggedRect(hs::kBreedForm, bagLog);
  EXPECT_TRUE(apart(bag, loggedRect(playerlayout::kForm, bagLog))) << "the bag over the sheet";
  EXPECT_TRUE(apart(bag, breedForm)) << "the bag " << bag << "over the breeding " << breedForm;
  const Picture stable = ReadPng(shots / "stable.png");
  ASSERT_EQ(stable.width, 1024);
  // The first of the six places shows the mount's icon (the sample goods'), the other five none.
  for (int i = 0; i < 6; ++i) {
    const int x = hs::kDepotX + hs::kDepotSlotX + i * hs::kDepotSlotStep, y = hs::kDepotY + hs::kDepotSlotY;
    const double share = ShareOf(stable, x + 12, y + 12, x + 29, y + 29,
                                 [](uint32_t p) { return NearColour(p, sampleicons::kGoods.colour, 12); });
    if (i == 0)
      EXPECT_GE(share, 0.8) << "the stabled mount's icon";
    else
      EXPECT_LT(share, 0.2) << "place " << i + 1 << " is empty";
  }
  // Refine 2 of 4: stars 04 and 05 filled on the skin's gold, 06 and 07 empty.
  const auto starX = [](int star) { return hs::kDepotX + hs::kStarX + star * hs::kStarStep; };
  const int starY = hs::kDepotY + hs::kStarY;
  const auto gold = [](uint32_t p) { return NearColour(p, sampleframe::kStarGold, 12); };
  EXPECT_GE(ShareOf(stable, starX(4) + 4, starY + 4, starX(4) + 7, starY + 7, gold), 0.8) << "star 04 filled";
  EXPECT_GE(ShareOf(stable, starX(5) + 4, starY + 4, starX(5) + 7, starY + 7, gold), 0.8) << "star 05 filled";
  EXPECT_LT(ShareOf(stable, starX(6) + 4, starY + 4, starX(6) + 7, starY + 7, gold), 0.2) << "star 06 empty";
  // The mount's model in the stable's view and in both breeding views.
  EXPECT_GE(MountModelPixels(stable, hs::kDepotX + hs::kDepotAvatarX, hs::kDepotY + hs::kDepotAvatarY, hs::kDepotAvatarW,
                             hs::kDepotAvatarH),
            200)
      << "the mount's model in HorseDepotAvatar";
  const Picture confirmed = ReadPng(shots / "breed-confirmed.png");
  ASSERT_EQ(confirmed.width, 1024);
  for (int k = 0; k < 2; ++k)
    EXPECT_GE(MountModelPixels(confirmed, hs::kBreedX + k * hs::kBreedSideW + hs::kBreedAvatarX, hs::kBreedY + hs::kBreedAvatarY,
                               hs::kBreedAvatarSide, hs::kBreedAvatarSide),
              200)
        << "the mount's model in MountBreedAvatar" << k + 1;
  const auto count = [](const Picture& shot, int left, int top, int w, int h, auto test) {
    int n = 0;
    for (int y = top; y < top + h; ++y)
      for (int x = left; x < left + w; ++x) n += test(shot.At(x, y)) ? 1 : 0;
    return n;
  };
  // The skin's buttons draw their captions: hers ("确定") white, his ("已确认", disabled) grey
  // under the confirmation's veil (its rows inside the bevel's lines).
  const Picture breed = ReadPng(shots / "breed.png");
  ASSERT_EQ(breed.width, 1024);
  const auto white = [](uint32_t p) { return (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200; };
  const uint32_t veil = sampleframe::kCoverVeil, alpha = veil >> 24, grey = 0x90;
  const auto veiledGrey = [&](uint32_t p) {
    for (int c = 0; c < 3; ++c) {
      const int under = int((veil >> (16 - 8 * c) & 0xFF) * alpha + grey * (255 - alpha)) / 255;
      if (std::abs(int(p >> (16 - 8 * c) & 0xFF) - under) > 4) return false;
    }
    return true;
  };
  const int okX = hs::kBreedX + hs::kBreedOkX, okY = hs::kBreedY + hs::kBreedOkY;
  EXPECT_GE(count(breed, okX, okY, hs::kBreedOkW, 22, white), 20) << "MountBreedOkButton1's caption";
  EXPECT_GE(count(breed, okX + hs::kBreedSideW + 2, okY + 3, hs::kBreedOkW - 4, 17, veiledGrey), 20)
      << "MountBreedOkButton2's caption";
}

// Key 4 in the world: the scripts turn the scene camera to yaw 90 and play "levelup.cmt" on the
// role; its animation layer's start and end reach the scripts' "OnAnimationStart" (which hands
// the layer on to the native start, playing the stand action) and "OnAnimationEnd". The frames before and after the turn differ where the sky moves: the test
// casts the camera's rays over the sample ground at both yaws and checks the pixels whose sky or
// ground it changes.
TEST_F(ClientRunTest, KeyFourTurnsTheCameraAndPlaysTheSampleCinematic) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 2\nshot cam-before\nkey 52\nwait 3\nshot cam-after\nwait 1\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("0.5", server));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  env_.clear();
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  if (const char* keep = std::getenv("GE_KEEP_CAMERA_SHOTS")) {
    for (const char* name : {"cam-before", "cam-after"})
      fs::copy_file(shots / (std::string(name) + ".png"), fs::path(keep) / (std::string(name) + ".png"),
                    fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "output.txt", std::ios::binary | std::ios::trunc) << r.output;
  }
  // Along the top of the frame between the quest trace and the mini-map: pixels the camera's rays
  // show as sky at the starting yaw and as ground at 90 (four rows below and above agreeing, clear
  // of the horizon's edge).
  const Picture before = ReadPng(shots / "cam-before.png"), after = ReadPng(shots / "cam-after.png");
  ASSERT_EQ(before.width, 1024u);
  ASSERT_EQ(after.width, 1024u);
  const float startYaw = SCENE_CAMERA_CONFIG().fYaw;
  int moved = 0, skyBefore = 0, skyAfter = 0;
  for (int y = 0; y < 120; y += 2)
    for (int x = 340; x < 840; x += 2) {
      const bool skyThen = !RayMeetsSampleGround(x, y, startYaw) && !RayMeetsSampleGround(x, y + 4, startYaw);
      const bool groundNow = RayMeetsSampleGround(x, y, 90.0f) && RayMeetsSampleGround(x, y - 4, 90.0f);
      if (!skyThen || !groundNow) continue;
      ++moved;
      skyBefore += IsMeadowDome(before.At(x, y)) ? 1 : 0;
      skyAfter += IsMeadowDome(after.At(x, y)) ? 1 : 0;
    }
  // Trees, roofs and panels cover some of the sky before; nothing of it is left after.
  ASSERT_GE(moved, 2000) << "the rays move the sky off the top of the frame";
  EXPECT_GE(skyBefore, moved / 4) << "sky before the turn: " << skyBefore << " of " << moved;
  EXPECT_LE(skyAfter, moved / 100) << "sky after the turn: " << skyAfter << " of " << moved;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 SampleCmt yaw 90.0 final 1.5708 cmt true",
                                 "OnAnimationStart action 100 kind 0",
                                 "GameScript.OnAnimationStart played action 100 mode 0",
                                 "OnAnimationEnd action 100 kind 0"}))
      << r.output;
}

// At the server's step word "ferry-title" (the sample map's notice 27) the sample scripts make a
// client-only ferry hand left of the player under his custom title "渡口" and walk him towards the
// world camera. Once the log holds the walk's end, a frame shows his blue clothes at the goal, none
// where he started, and the title's white text in the top row of its four cells over his head (its
// texture's lower row and its corners stay clear).
TEST_F(ClientRunTest, TheScriptsFerryHandWalksUnderHisCustomTitle) {
  const auto at = [](const float xy[2], float z) {
    return ProjectFromSpawn(xy[0], xy[1], mapgen::SampleWorldHeight(xy[0], xy[1]) + z);
  };
  const float* goal = mapgen::kSampleFerryHandGoal;
  const ScreenPoint clothes = at(goal, (kClothesBottom + kClothesTop) * 0.5f);
  const ScreenPoint start = at(mapgen::kSampleFerryHandStart, (kClothesBottom + kClothesTop) * 0.5f);
  // The title: 200 over the feet ("CustomTranslateZ"), kCustomTitleHalfWidth high and twice as
  // wide; its text row is the upper half, the blank cells at its two ends.
  constexpr float kLift = 200.0f, kHalf = kCustomTitleHalfWidth;
  const auto titlePoint = [&](float across, float up) {
    return ProjectFromSpawn(goal[0], goal[1] + across, mapgen::SampleWorldHeight(goal[0], goal[1]) + kLift + up);
  };
  const ScreenPoint textTopLeft = titlePoint(-kHalf / 2.0f, kHalf), textBottomRight = titlePoint(kHalf / 2.0f, kHalf / 2.0f);
  const ScreenPoint lowTopLeft = titlePoint(-kHalf, kHalf / 2.0f - 4.0f), lowBottomRight = titlePoint(kHalf, 4.0f);
  const auto white = [](uint32_t p) { return (p >> 16 & 0xFF) > 225 && (p >> 8 & 0xFF) > 225 && (p & 0xFF) > 225; };
  const auto blue = [](uint32_t p) {
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return b > r + 50 && b > g + 30;
  };
  const auto textShare = [&](const Picture& p) {
    return ShareOf(p, textTopLeft.x, textTopLeft.y, textBottomRight.x, textBottomRight.y, white);
  };
  const auto shows = [&](const Picture& p) {
    return textShare(p) > 0.05 && ShareOf(p, clothes.x - 8, clothes.y - 8, clothes.x + 8, clothes.y + 8, blue) > 0.1;
  };
  const char* walked = "AIActionEnd ferry-walk of ";
  std::vector<fs::path> list;
  bool asked = false;
  size_t afterWalk = SIZE_MAX;
  fs::path seen;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    if (!asked) {
      ServerStep("ferry-title");
      asked = true;
    }
    if (afterWalk == SIZE_MAX && runOutput_->find(walked) != std::string::npos) afterWalk = world.size();
    for (size_t i = afterWalk; seen.empty() && i < world.size(); ++i) {
      const Picture p = ReadPng(world[i]);
      if (p.width == 1024 && p.height == 768 && shows(p)) seen = world[i];
    }
    return !seen.empty() || (afterWalk != SIZE_MAX && world.size() > afterWalk + 40) || world.size() > 200;
  }, nullptr, 10, "", HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the sample map's notice 27 (5118) is sent"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {"SampleFerryHand ", " titled, walks, action ", walked})) << r.output;
  EXPECT_EQ(CountOf(r.output, walked), 1u) << r.output;
  ASSERT_FALSE(list.empty());
  // GE_KEEP_FERRY_FRAME=<folder> keeps the frame and the logs to look at.
  if (const char* keep = std::getenv("GE_KEEP_FERRY_FRAME")) {
    fs::copy_file(seen.empty() ? list.back() : seen, fs::path(keep) / "ferry-title.png",
                  fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  const Picture shot = ReadPng(seen.empty() ? list.back() : seen);
  ASSERT_EQ(shot.width, 1024u);
  EXPECT_GT(textShare(shot), 0.05) << "the title's text between " << textTopLeft.x << "," << textTopLeft.y << " and "
                                   << textBottomRight.x << "," << textBottomRight.y;
  EXPECT_EQ(ShareOf(shot, lowTopLeft.x, lowTopLeft.y, lowBottomRight.x, lowBottomRight.y, white), 0.0)
      << "the texture's lower row is clear";
  EXPECT_GT(ShareOf(shot, clothes.x - 8, clothes.y - 8, clothes.x + 8, clothes.y + 8, blue), 0.1)
      << "the ferry hand at " << clothes.x << "," << clothes.y << ": " << std::hex << shot.At(clothes.x, clothes.y);
  EXPECT_EQ(ShareOf(shot, start.x - 8, start.y - 8, start.x + 8, start.y + 8, blue), 0.0)
      << "the ferry hand left " << start.x << "," << start.y;
}

// Key 6 in the world: the sample scripts load the map's red-fog preset ("fog_red.env": start 0,
// range 1, density 0.75) through AxFogConfig, lay it over the live fog with AxFogProxy and draw
// the walk from the player to the shed on both maps. The grass ahead of the player, beyond the
// preset's first unit, shows its own colour taken three quarters towards the red, and so do the
// pond's water and a grass clump's blades (their effects fog as the ground's); the mini-map
// shows the route's dots from the player's arrow towards the shed, where there were none, and so
// does the world map opened after it.
constexpr float kFogGroundAhead = 600.0f;
constexpr const float (&kShed)[2] = mapgen::kSampleShed;
TEST_F(ClientRunTest, TheFogKeyReddensTheGroundAndTheRouteToTheShedShowsOnTheMiniMap) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 3\n"
                "shot fog-before\nkey 54\nwait 1\nshot fog-after\nkey 77\nwait-window WorldMapForm\nwait 1\n"
                "shot fog-worldmap\nlog-windows\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  const auto& red = mapgen::kRedFogSetting;
  char applied[64];
  std::snprintf(applied, sizeof applied, "FogPreset %.2f %.2f %.2f %.2f", red[9], red[10], red[11], red[14]);
  EXPECT_NE(r.output.find(applied), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("AxMapDrawRoute shed"), std::string::npos) << r.output;
  const Picture before = ReadPng(shots / "fog-before.png"), after = ReadPng(shots / "fog-after.png");
  ASSERT_EQ(before.width, 1024u);
  ASSERT_EQ(after.width, 1024u);

  // The grass ahead: its fog is its eye distance past the start over the range, times the
  // density (the ground's vertex fog), under the meadow's fog first and the preset's after. Its
  // own colour comes back from the first frame, then blends towards the red by the second fog.
  const float gx = mapgen::kSampleSpawn[0] - kFogGroundAhead, gy = mapgen::kSampleSpawn[1];
  const float gz = mapgen::SampleWorldHeight(gx, gy);
  const ScreenPoint ground = ProjectFromSpawn(gx, gy, gz);
  const SCENE_CAMERA_CONFIG camera;
  const float pitch = camera.fFarPitch * 3.14159265f / 180.0f;
  const float eye[3] = {mapgen::kSampleSpawn[0] + std::cos(pitch) * camera.fFarDistance, mapgen::kSampleSpawn[1],
                        mapgen::SampleWorldHeight(mapgen::kSampleSpawn[0], mapgen::kSampleSpawn[1]) +
                            camera.fFarZOffset + std::sin(pitch) * camera.fFarDistance};
  const float distance = std::sqrt((gx - eye[0]) * (gx - eye[0]) + (gy - eye[1]) * (gy - eye[1]) + (gz - eye[2]) * (gz - eye[2]));
  const auto& meadow = mapgen::kMeadowSetting;
  const float fogBefore = std::clamp((distance - meadow[12]) / meadow[13], 0.0f, 1.0f) * meadow[14];
  const float fogAfter = std::clamp((distance - red[12]) / red[13], 0.0f, 1.0f) * red[14];
  ASSERT_FLOAT_EQ(fogAfter, red[14]) << "far beyond the preset's start at " << distance;
  int tried = 0, matched = 0, reddened = 0;
  std::string misses;
  for (int y = ground.y - 2; y <= ground.y + 2; ++y)
    for (int x = ground.x - 2; x <= ground.x + 2; ++x) {
      ++tried;
      const uint32_t was = before.At(x, y), now = after.At(x, y);
      bool near = true;
      for (int c = 0; c < 3; ++c) {
        const float shown = float(was >> (16 - 8 * c) & 0xFF) / 255.0f;
        const float own = (shown - fogBefore * meadow[9 + c]) / (1.0f - fogBefore);
        const float want = (own + (red[9 + c] - own) * fogAfter) * 255.0f;
        near = near && std::fabs(float(now >> (16 - 8 * c) & 0xFF) - want) <= 4.0f;
      }
      matched += near;
      reddened += (now >> 16 & 0xFF) > (was >> 16 & 0xFF) + 60 && (now >> 8 & 0xFF) + 40 < (was >> 8 & 0xFF);
      if (!near && misses.size() < 300) {
        char text[64];
        std::snprintf(text, sizeof text, " (%d,%d) %06x -> %06x", x, y, was & 0xFFFFFF, now & 0xFFFFFF);
        misses += text;
      }
    }
  EXPECT_GE(matched, tried * 9 / 10) << "the grass at " << ground.x << "," << ground.y << " (distance " << distance
                                     << ", fog " << fogBefore << " then " << fogAfter << "):" << misses;
  EXPECT_EQ(reddened, tried) << "the green grass turns red";

  // The pond and a grass clump's blades fog as the ground does: each pixel's own colour (the
  // first frame's under the meadow's fog at its eye distance) taken three quarters to the red.
  const WorldCameraBasis seenFrom = WorldCameraAt(mapgen::kSampleSpawn[0], mapgen::kSampleSpawn[1], camera.fYaw);
  const auto foggedAs = [&](const char* what, float wx, float wy, float wz, int halfW, int halfH, auto own) {
    const float* eye = seenFrom.eye;
    const float d = std::sqrt((wx - eye[0]) * (wx - eye[0]) + (wy - eye[1]) * (wy - eye[1]) + (wz - eye[2]) * (wz - eye[2]));
    const float was = std::clamp((d - meadow[12]) / meadow[13], 0.0f, 1.0f) * meadow[14];
    const ScreenPoint at = ProjectFromSpawn(wx, wy, wz);
    int seen = 0, near = 0;
    std::string off;
    for (int y = at.y - halfH; y <= at.y + halfH; ++y)
      for (int x = at.x - halfW; x <= at.x + halfW; ++x) {
        const uint32_t p = before.At(x, y), q = after.At(x, y);
        float colour[3];
        for (int c = 0; c < 3; ++c)
          colour[c] = (float(p >> (16 - 8 * c) & 0xFF) / 255.0f - was * meadow[9 + c]) / (1.0f - was);
        if (!own(colour)) continue;
        ++seen;
        bool ok = true;
        for (int c = 0; c < 3; ++c)
          ok = ok && std::fabs(float(q >> (16 - 8 * c) & 0xFF) - (colour[c] + (red[9 + c] - colour[c]) * red[14]) * 255.0f) <= 4.0f;
        near += ok;
        if (!ok && off.size() < 300) {
          char text[64];
          std::snprintf(text, sizeof text, " (%d,%d) %06x -> %06x", x, y, p & 0xFFFFFF, q & 0xFFFFFF);
          off += text;
        }
      }
    EXPECT_GE(seen, 20) << what << " at " << at.x << "," << at.y << " unseen before";
    EXPECT_GE(near, seen * 9 / 10) << what << " at " << at.x << "," << at.y << " (distance " << d << ", fog " << was
                                   << " then " << red[14] << "):" << off;
  };
  // The water: its type's colour times a ripple grey, fully opaque. Its ripples drift between the
  // two frames, so the second frame's colour, its red fog taken off, is water again (the fog's
  // quarter left of it makes the tolerance four times the frame's).
  const auto unfogged = [&](uint32_t q, float* colour) {
    for (int c = 0; c < 3; ++c)
      colour[c] = (float(q >> (16 - 8 * c) & 0xFF) - red[9 + c] * red[14] * 255.0f) / (1.0f - red[14]);
  };
  {
    const float wx = mapgen::kSamplePond[0], wy = mapgen::kSamplePond[1], wz = mapgen::SamplePondLevel();
    const ScreenPoint at = ProjectFromSpawn(wx, wy, wz);
    const float* eye = seenFrom.eye;
    const float d = std::sqrt((wx - eye[0]) * (wx - eye[0]) + (wy - eye[1]) * (wy - eye[1]) + (wz - eye[2]) * (wz - eye[2]));
    const float was = std::clamp((d - meadow[12]) / meadow[13], 0.0f, 1.0f) * meadow[14];
    int seen = 0, near = 0;
    for (int y = at.y - 3; y <= at.y + 3; ++y)
      for (int x = at.x - 3; x <= at.x + 3; ++x) {
        const uint32_t p = before.At(x, y), q = after.At(x, y);
        float own[3];
        for (int c = 0; c < 3; ++c)
          own[c] = (float(p >> (16 - 8 * c) & 0xFF) - was * meadow[9 + c] * 255.0f) / (1.0f - was);
        if (!IsPondWater(own, 4.0f)) continue;
        ++seen;
        float colour[3];
        unfogged(q, colour);
        near += IsPondWater(colour, 16.0f);
      }
    EXPECT_GE(seen, 20) << "the pond at " << at.x << "," << at.y << " unseen before";
    EXPECT_GE(near, seen * 9 / 10) << "the pond at " << at.x << "," << at.y << " under the red fog";
  }
  const std::vector<uint32_t> texels = BladeTexelColours();
  const float bx = mapgen::kSampleGrassClumps[0][0], by = mapgen::kSampleGrassClumps[0][1];
  foggedAs("the grass clump", bx, by, mapgen::SampleWorldHeight(bx, by) + 20.0f, 40, 30, [&](const float* colour) {
    uint32_t p = 0;
    for (int c = 0; c < 3; ++c) p |= uint32_t(std::clamp(std::lround(colour[c] * 255.0f), 0L, 255L)) << (16 - 8 * c);
    return IsBladeColour(texels, p, 4);
  });

  // The mini-map: the route's dots (the sample's dot, one every 8 picture pixels of the route)
  // lie between the arrow and the shed, from beside the arrow up to the view's edge by the shed.
  namespace ml = minimaplayout;
  const layoutmanifest::Rect view = ml::ViewOnScreen();
  const int midX = view.x + view.w / 2, midY = view.y + view.h / 2;
  constexpr float kUnitsPerPixel = mapgen::kSampleWorldSize / float(mapgen::kMiniMapSide);
  const float shedX = (kShed[0] - mapgen::kSampleSpawn[0]) / kUnitsPerPixel, shedY = -(kShed[1] - mapgen::kSampleSpawn[1]) / kUnitsPerPixel;
  const auto isDot = [](uint32_t p) { return NearColour(p, sampleminimap::kDotFill, 12); };
  const int left = view.x + ml::kRingEdge, top = view.y + ml::kRingEdge, right = view.x + view.w - ml::kRingEdge,
            bottom = view.y + view.h - ml::kRingEdge;
  int dotsBefore = 0;
  std::vector<std::pair<int, int>> pixels;  // after, from the view's middle
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      if (std::abs(x - midX) <= 9 && std::abs(y - midY) <= 9) continue;  // the arrow
      dotsBefore += isDot(before.At(x, y));
      if (isDot(after.At(x, y))) pixels.push_back({x - midX, y - midY});
    }
  EXPECT_EQ(dotsBefore, 0);
  // The dots: pixels within two of each other are one dot; its middle.
  std::vector<std::pair<float, float>> dots;
  std::vector<int> counts;
  for (const auto& [x, y] : pixels) {
    size_t i = 0;
    while (i < dots.size() && (std::fabs(dots[i].first - float(x)) > 2.0f || std::fabs(dots[i].second - float(y)) > 2.0f)) ++i;
    if (i == dots.size()) dots.push_back({float(x), float(y)}), counts.push_back(0);
    dots[i].first = (dots[i].first * float(counts[i]) + float(x)) / float(counts[i] + 1);
    dots[i].second = (dots[i].second * float(counts[i]) + float(y)) / float(counts[i] + 1);
    ++counts[i];
  }
  std::sort(dots.begin(), dots.end(), [](const auto& a, const auto& b) { return a.second > b.second; });  // northwards
  std::string shown;
  for (const auto& [x, y] : dots) shown += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
  ASSERT_GE(dots.size(), 5u) << "dots at" << shown;
  for (size_t i = 0; i < dots.size(); ++i) {
    const auto [x, y] = dots[i];
    EXPECT_TRUE(x >= -3.0f && x <= shedX + 3.0f && y <= 3.0f && y >= shedY - 3.0f) << "dot " << i << " at" << shown;
    if (i > 0) {
      const float gap = std::hypot(x - dots[i - 1].first, y - dots[i - 1].second);
      EXPECT_TRUE(gap >= 4.0f && gap <= 9.0f) << "gap " << gap << " before dot " << i << " at" << shown;
    }
  }
  EXPECT_GE(dots.front().second, -20.0f) << "the first dot beside the arrow:" << shown;
  EXPECT_LE(dots.back().second, float(top - midY) + 12.0f) << "the last dot by the view's edge towards the shed:" << shown;

  // The world map, opened after (its picture placed only then), has the same route: a chain of
  // its dots from the player's marker towards the shed, north and east of it.
  const auto rectOf = [&](const std::string& name) {
    std::array<int, 4> rect{-1, -1, -1, -1};
    const size_t at = r.output.find(" " + name + " \"", r.output.find("shot fog-worldmap with"));
    if (at != std::string::npos) {
      const size_t open = r.output.find("\" [", at);
      if (open != std::string::npos)
        std::sscanf(r.output.c_str() + open, "\" [%d %d %d %d]", &rect[0], &rect[1], &rect[2], &rect[3]);
    }
    return rect;
  };
  const std::array<int, 4> big = rectOf("WorldMap_Big"), marker = rectOf("WorldMap_Indication");
  ASSERT_GT(big[2], 0) << r.output;
  ASSERT_GT(marker[2], 0) << r.output;
  const Picture world = ReadPng(shots / "fog-worldmap.png");
  ASSERT_EQ(world.width, 1024u);
  const float markerX = float(marker[0]) + float(marker[2]) / 2.0f, markerY = float(marker[1]) + float(marker[3]) / 2.0f;
  std::vector<std::pair<float, float>> marks;
  std::vector<int> markPixels;
  for (int y = big[1]; y < big[1] + big[3]; ++y)
    for (int x = big[0]; x < big[0] + big[2]; ++x) {
      if (std::fabs(float(x) - markerX) <= 9.0f && std::fabs(float(y) - markerY) <= 9.0f) continue;  // the marker
      if (!isDot(world.At(x, y))) continue;
      size_t i = 0;
      while (i < marks.size() && (std::fabs(marks[i].first - float(x)) > 2.0f || std::fabs(marks[i].second - float(y)) > 2.0f)) ++i;
      if (i == marks.size()) marks.push_back({float(x), float(y)}), markPixels.push_back(0);
      marks[i].first = (marks[i].first * float(markPixels[i]) + float(x)) / float(markPixels[i] + 1);
      marks[i].second = (marks[i].second * float(markPixels[i]) + float(y)) / float(markPixels[i] + 1);
      ++markPixels[i];
    }
  std::sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string listed;
  for (const auto& [x, y] : marks) listed += " (" + std::to_string(x - markerX) + "," + std::to_string(y - markerY) + ")";
  ASSERT_GE(marks.size(), 5u) << "the world map's route from the marker at " << markerX << "," << markerY << ":" << listed;
  // The ferryman's quest mark stands a dot's gap north of the marker and may cover the first dots.
  EXPECT_LE(std::hypot(marks.front().first - markerX, marks.front().second - markerY), 32.0f) << listed;
  EXPECT_GT(marks.back().first, marks.front().first) << "eastwards:" << listed;
  EXPECT_LT(marks.back().second, marks.front().second - 20.0f) << "northwards:" << listed;
  for (size_t i = 1; i < marks.size(); ++i) {
    const float gap = std::hypot(marks[i].first - marks[i - 1].first, marks[i].second - marks[i - 1].second);
    EXPECT_TRUE(gap >= 2.5f && gap <= 12.0f) << "gap " << gap << " before mark " << i << ":" << listed;
  }
}
